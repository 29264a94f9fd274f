// A small static server for the page: node serve.mjs FOLDER [PORT]. It
// listens on 127.0.0.1 only and prints its address. Every answer carries the
// two cross-origin headers that let a page run threads (the build with
// TARNWICK_WEB_THREADS needs them; the others do not mind).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";

const root = resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 0);
const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
    ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
    ".txt": "text/plain; charset=utf-8", ".png": "image/png", ".bmp": "image/bmp", ".csv": "text/csv",
};

async function answer(request, response) {
    response.setHeader("Cross-Origin-Opener-Policy", "same-origin");
    response.setHeader("Cross-Origin-Embedder-Policy", "require-corp");
    response.setHeader("Cache-Control", "no-store");
    let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
    }
    try {
        if (!(await stat(file)).isFile()) throw new Error("not a file");
        const body = await readFile(file);
        response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
        response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
}

const server = createServer((request, response) => {
    answer(request, response).catch(() => response.writeHead(500).end());
});
server.listen(port, "127.0.0.1", () => {
    console.log("http://127.0.0.1:" + server.address().port + "/");
});
