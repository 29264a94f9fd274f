// The page in Debian's headless Chromium, driven as a person would drive it,
// for web_test.sh: node web_page.mjs COMMAND ...
//   run URL FOLDER [gl]     open the page, wait for its run to end, keep what
//                           it offers for download in FOLDER (gl: swiftshader,
//                           the default, or llvmpipe: ANGLE on Mesa's GL)
//   keys URL FOLDER         real keys and mouse in the overworld (see below)
//   modes URL FOLDER        F5 and F6, their windows and the page around them
//                           (both keep FOLDER/canvas.png, the canvas as shown
//                           once the run has ended)
//   picture URL FILE.png    the whole page, once its run has ended
//   pixels A.bmp B.bmp      how many pixels of two captures differ
//   enlarged SHOT.png CAPTURE.bmp ZOOM
//                           how many pixels of a screenshot differ from the
//                           capture enlarged ZOOM times
// Each page command writes FOLDER/shown.json: what the page said and what
// the checks saw. A failed check ends the command with status 1.
import { createRequire } from "node:module";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const require = createRequire(join(root, "build", "node", "package.json"));

// The system's Chromium, never a browser of the driver's own. SwiftShader
// is what CI has; ANGLE on Mesa's GL puts the page on the same rasterizer as
// the Linux build.
const gl_flags = {
    swiftshader: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    llvmpipe: ["--use-angle=gl-egl", "--ignore-gpu-blocklist"],
};

async function open_page(url, gl = "swiftshader") {
    const puppeteer = require("puppeteer-core");
    const browser = await puppeteer.launch({
        executablePath: "/usr/bin/chromium",
        headless: true,
        args: ["--no-sandbox", ...gl_flags[gl]],
    });
    const page = await browser.newPage();
    await page.setViewport({ width: 1700, height: 1000 });
    page.on("pageerror", error => console.error("page error: " + error.message));
    await page.goto(url);
    return { browser, page };
}

const wait_ms = ms => new Promise(resolve => setTimeout(resolve, ms));

// The run's end as the page shows it: ended, refused (no run) or aborted.
async function run_end(page, seconds = 240) {
    await page.waitForFunction(() => document.body.dataset.run, { timeout: seconds * 1000, polling: 100 });
    return page.evaluate(() => document.body.dataset.run);
}

async function window_shown(page) {
    await page.waitForFunction(() => document.getElementById("canvas").style.visibility === "visible",
                               { timeout: 120000, polling: 50 });
}

// What the page offers for download, written into the folder.
async function keep_outputs(page, folder) {
    const names = await page.evaluate(() => [...document.querySelectorAll("#outputs a")].map(a => a.download));
    for (const name of names) {
        const base64 = await page.evaluate(async name => {
            const link = [...document.querySelectorAll("#outputs a")].find(a => a.download === name);
            const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
            let text = "";
            for (const byte of bytes) text += String.fromCharCode(byte);
            return btoa(text);
        }, name);
        writeFileSync(join(folder, name), Buffer.from(base64, "base64"));
    }
    return names;
}

async function page_words(page) {
    return page.evaluate(() => ({
        run: document.body.dataset.run || "",
        state: document.getElementById("state").textContent,
        messages: document.getElementById("messages").textContent,
        outputs: [...document.querySelectorAll("#outputs a")].map(a => a.download),
        canvas_shown: document.getElementById("canvas").style.visibility === "visible",
    }));
}

function check(checks, what, ok, seen) {
    checks.push({ what, ok: Boolean(ok), seen });
    if (!ok) console.error("web_page: " + what + " failed: " + JSON.stringify(seen));
}

function finish(folder, words, checks) {
    writeFileSync(join(folder, "shown.json"), JSON.stringify({ ...words, checks }, null, 1) + "\n");
    return checks.every(c => c.ok) ? 0 : 1;
}

// The page's own record of its default actions: for every key and context
// menu event that reached the window, whether the page's handlers prevented
// it. Listeners on the window run after the canvas's own.
async function watch_defaults(page) {
    await page.evaluate(() => {
        window.prevented = [];
        for (const type of ["keydown", "contextmenu"])
            window.addEventListener(type, event => window.prevented.push([type, event.key || "", event.defaultPrevented]));
        window.loaded_once = true;
    });
}

// After a session's run has ended: the canvas as the page shows it, and
// what the page offers.
async function end_of_session(browser, page, folder, checks) {
    await (await page.$("#canvas")).screenshot({ path: join(folder, "canvas.png") });
    const words = await page_words(page);
    await keep_outputs(page, folder);
    await browser.close();
    return finish(folder, words, checks);
}

async function command_run(url, folder, gl) {
    const { browser, page } = await open_page(url, gl);
    await run_end(page);
    const words = await page_words(page);
    await keep_outputs(page, folder);
    await browser.close();
    return finish(folder, words, []);
}

// The overworld at zoom 2 driven by hand: ] and [, the keypad's + and -, the
// arrows, a right click, the console opened with Tab, a command typed (a
// wrong last digit taken back with Backspace) and run with Return, Escape.
async function command_keys(url, folder) {
    const { browser, page } = await open_page(url);
    const checks = [];
    await window_shown(page);
    await watch_defaults(page);
    check(checks, "the canvas has the focus", await page.evaluate(() => document.activeElement.id === "canvas"));
    // The map loader's pause of a second comes before the first frame.
    await wait_ms(2000);
    // Keys named by their place: the next unit and back (the view back on
    // unit 1), a level down and back up.
    for (const key of ["BracketRight", "BracketLeft", "NumpadAdd", "NumpadSubtract"]) {
        await page.keyboard.press(key);
        await wait_ms(600);
    }
    await page.keyboard.down("ArrowRight");
    await wait_ms(400);
    await page.keyboard.up("ArrowRight");
    await page.keyboard.down("ArrowUp");
    await wait_ms(300);
    await page.keyboard.up("ArrowUp");
    await wait_ms(200);
    // Window pixel (400, 300) of the 1280 x 960 canvas: framebuffer pixel
    // (200, 330), cell (12, 20) of the view.
    await page.mouse.click(400, 300, { button: "right" });
    await wait_ms(300);
    await page.keyboard.press("Tab");
    await wait_ms(600);
    check(checks, "Tab leaves the focus on the canvas", await page.evaluate(() => document.activeElement.id === "canvas"));
    // A person's typing: each key let go at once, the next well after the
    // console's pause for the last, even in a slow frame.
    for (const key of [..."env4teleport 500 500 59", "Backspace"]) {
        await page.keyboard.press(key);
        await wait_ms(350);
    }
    await wait_ms(300);
    await page.keyboard.press("Enter");
    await wait_ms(800);
    await page.keyboard.press("Escape");
    const end = await run_end(page, 60);
    check(checks, "Escape ends the run", end === "ended", end);
    const prevented = await page.evaluate(() => window.prevented);
    for (const [type, key] of [["keydown", "ArrowRight"], ["keydown", "ArrowUp"], ["keydown", "Tab"],
                               ["keydown", "Enter"], ["keydown", "e"], ["keydown", " "], ["keydown", "Backspace"],
                               ["keydown", "]"], ["keydown", "+"], ["contextmenu", ""]]) {
        const events = prevented.filter(p => p[0] === type && p[1] === key);
        check(checks, type + " " + key + " is kept from the browser",
              events.length > 0 && events.every(p => p[2]), events);
    }
    return end_of_session(browser, page, folder, checks);
}

// F5 and F6: the 3D view's window (320 x 240 shown at zoom 2) and the
// overworld's at zoom 1, the page neither reloaded nor left.
async function command_modes(url, folder) {
    const { browser, page } = await open_page(url);
    const checks = [];
    await window_shown(page);
    await watch_defaults(page);
    const canvas_size = () => page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const box = canvas.getBoundingClientRect();
        return [canvas.width, canvas.height, box.width, box.height].join(" ");
    });
    check(checks, "the first window", (await canvas_size()) === "640 480 1280 960", await canvas_size());
    await wait_ms(2000);
    await page.keyboard.press("F5");
    await page.waitForFunction(() => document.getElementById("canvas").width === 320, { timeout: 20000 })
        .catch(() => {});
    check(checks, "F5 gives the 3D view's window", (await canvas_size()) === "320 240 640 480", await canvas_size());
    check(checks, "F5 did not reload the page", await page.evaluate(() => window.loaded_once === true));
    await wait_ms(500);
    await page.keyboard.press("F6");
    await page.waitForFunction(() => document.getElementById("canvas").width === 640, { timeout: 20000 })
        .catch(() => {});
    check(checks, "F6 gives the overworld at zoom 1", (await canvas_size()) === "640 480 640 480", await canvas_size());
    await wait_ms(500);
    await page.keyboard.press("Escape");
    const end = await run_end(page, 60);
    check(checks, "Escape ends the run", end === "ended", end);
    const prevented = await page.evaluate(() => window.prevented);
    const f5 = prevented.filter(p => p[1] === "F5");
    check(checks, "F5 is kept from the browser", f5.length > 0 && f5.every(p => p[2]), f5);
    return end_of_session(browser, page, folder, checks);
}

async function command_picture(url, file) {
    const { browser, page } = await open_page(url);
    await page.setViewport({ width: 1680, height: 960 });
    const end = await run_end(page);
    await page.screenshot({ path: file });
    await browser.close();
    return end === "ended" ? 0 : 1;
}

// A 24-bit BMP as rows of RGB, top row first.
function read_bmp(path) {
    const data = readFileSync(path);
    const offset = data.readUInt32LE(10), width = data.readInt32LE(18), height = data.readInt32LE(22);
    const row_bytes = (width * 3 + 3) & ~3;
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; ++y) {
        const from = offset + (height - 1 - y) * row_bytes;
        for (let x = 0; x < width; ++x) {
            rgb[(y * width + x) * 3] = data[from + x * 3 + 2];
            rgb[(y * width + x) * 3 + 1] = data[from + x * 3 + 1];
            rgb[(y * width + x) * 3 + 2] = data[from + x * 3];
        }
    }
    return { width, height, rgb };
}

// An 8-bit RGB or RGBA PNG as rows of RGB, top row first.
function read_png(path) {
    const data = readFileSync(path);
    let at = 8, width = 0, height = 0, channels = 0;
    const compressed = [];
    while (at < data.length) {
        const length = data.readUInt32BE(at), type = data.toString("latin1", at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error(path + ": not an 8-bit, non-interlaced PNG");
            channels = { 2: 3, 6: 4 }[body[9]];
            if (!channels) throw new Error(path + ": not an RGB or RGBA PNG");
        }
        if (type === "IDAT") compressed.push(body);
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(compressed));
    const stride = width * channels, pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? pixels[y * stride + i - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const up_left = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
            const estimate = left + up - up_left;
            const nearest = [left, up, up_left].map(v => Math.abs(estimate - v));
            const paeth = nearest[0] <= nearest[1] && nearest[0] <= nearest[2] ? left
                          : nearest[1] <= nearest[2] ? up : up_left;
            const predicted = [0, left, up, (left + up) >> 1, paeth][filter];
            pixels[y * stride + i] = (line[i] + predicted) & 255;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let p = 0; p < width * height; ++p) pixels.copy(rgb, p * 3, p * channels, p * channels + 3);
    return { width, height, rgb };
}

function differing_pixels(a, b, zoom = 1) {
    if (a.width !== b.width * zoom || a.height !== b.height * zoom)
        throw new Error(`sizes differ: ${a.width} x ${a.height} against ${b.width} x ${b.height} times ${zoom}`);
    let count = 0;
    for (let y = 0; y < a.height; ++y) {
        for (let x = 0; x < a.width; ++x) {
            const i = (y * a.width + x) * 3, j = (Math.floor(y / zoom) * b.width + Math.floor(x / zoom)) * 3;
            if (a.rgb[i] !== b.rgb[j] || a.rgb[i + 1] !== b.rgb[j + 1] || a.rgb[i + 2] !== b.rgb[j + 2]) ++count;
        }
    }
    return count;
}

const [command, ...args] = process.argv.slice(2);
const commands = {
    run: () => command_run(args[0], args[1], args[2] || "swiftshader"),
    keys: () => command_keys(args[0], args[1]),
    modes: () => command_modes(args[0], args[1]),
    picture: () => command_picture(args[0], args[1]),
    pixels: () => {
        console.log(differing_pixels(read_bmp(args[0]), read_bmp(args[1])));
        return 0;
    },
    enlarged: () => {
        console.log(differing_pixels(read_png(args[0]), read_bmp(args[1]), Number(args[2])));
        return 0;
    },
};
if (!commands[command]) {
    console.error("usage: node web_page.mjs run|keys|modes|picture|pixels|enlarged ...");
    process.exit(2);
}
process.exit(await commands[command]());
