"use strict";
// The page's side of the program: the address becomes its command line, an
// input script is fetched from this server into the module's files, what
// the program writes is shown, and when the run ends its outputs are
// offered for download.

// Options a page cannot sensibly take: it always shows its window, and its
// world is the one packed with it.
const not_in_a_page = ["headless", "data"];

const state_line = document.getElementById("state");
const messages = document.getElementById("messages");
const outputs = document.getElementById("outputs");
const canvas = document.getElementById("canvas");

// The emulation of desktop GL names itself as it starts; that is for the
// browser's console, not for the person at the page.
const runtime_notes = /^(WARNING: using emscripten GL|TODO: glShadeModel)/;

function show_message(text) {
    console.log(text);
    if (!runtime_notes.test(text)) messages.textContent += text + "\n";
}

// The command line of the address: name=value as "--name value", a bare
// name as "--name", in their order; the files the run will write, by name.
function command_line(search) {
    const args = [], files = [];
    let input = null, refused = null;
    for (const [name, value] of new URLSearchParams(search)) {
        if (not_in_a_page.includes(name)) refused = refused || name;
        args.push("--" + name);
        if (value !== "") args.push(value);
        if (name === "input") input = value;
        if (["report", "record", "frame-log"].includes(name)) files.push(value);
        if (name === "capture") files.push(value.slice(value.indexOf(":") + 1));
    }
    return { args, files, input, refused };
}

// The input script, fetched from this server only; a script that cannot be
// had is left out of the module's files, and the program says so itself.
async function fetch_input(name) {
    if (name === null || name === "") return null;
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) return null;
    try {
        const response = await fetch(url);
        return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (error) {
        return null;
    }
}

function offer_outputs(files) {
    for (const file of files) {
        if (!file || !Module.FS.analyzePath(file).exists) continue;
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([Module.FS.readFile(file)]));
        link.download = file.split("/").pop();
        link.textContent = link.download;
        outputs.appendChild(link);
    }
}

function stopped(what) {
    state_line.textContent = "The program stopped: " + what;
    document.body.dataset.run = "aborted";
}

async function start() {
    const line = command_line(location.search);
    if (line.refused) {
        show_message("tarnwick: --" + line.refused + " is not an option of the page");
        state_line.textContent = "No run: the address has an option the page does not take.";
        document.body.dataset.run = "refused";
        return;
    }
    const script = await fetch_input(line.input);
    window.Module = {
        canvas,
        arguments: line.args,
        print: show_message,
        printErr: show_message,
        // The program's files: its world in /tarnwick, the run's own files
        // (the input script, the outputs) in /run, its working folder.
        preRun: [() => {
            Module.FS.mkdir("/run");
            Module.FS.chdir("/run");
            if (script) {
                // Where the program will look for it: its name taken from /run.
                const path = decodeURIComponent(new URL(line.input, "file:///run/").pathname);
                Module.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
                Module.FS.writeFile(path, script);
            }
        }],
        onRuntimeInitialized: () => { state_line.textContent = "Running."; },
        on_run_ended: status => {
            const ran = canvas.style.visibility === "visible";
            state_line.textContent = ran ? "The run has ended (exit status " + status + ")."
                                         : "No run (exit status " + status + ").";
            offer_outputs(line.files);
            document.body.dataset.run = ran ? "ended" : "refused";
            document.body.dataset.status = status;
        },
        onAbort: what => stopped(what),
    };
    // A fault of the module (a trap) ends it without an abort.
    window.addEventListener("error", event => stopped(event.message));
    const program = document.createElement("script");
    program.src = "tarnwick.js";
    document.body.appendChild(program);
}

start();
