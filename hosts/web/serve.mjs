// A small static server for the page: node serve.mjs FOLDER PORT. Files go
// out gzip-compressed to a browser that takes it; nothing else is special
// (no cross-origin headers: the page needs none).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "text/javascript",
  ".wasm": "application/wasm", ".png": "image/png",
};

export function serve(folder, port, host = "127.0.0.1") {
  const packed = new Map();
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(folder, path.endsWith("/") ? path + "index.html" : path);
    if (!file.startsWith(folder)) return response.writeHead(403).end();
    let body;
    try {
      body = await readFile(file);
    } catch {
      return response.writeHead(404).end("not found");
    }
    const headers = { "Content-Type": TYPES[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" };
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      if (!packed.has(file) || packed.get(file).size !== body.length) packed.set(file, { size: body.length, gz: gzipSync(body, { level: 9 }) });
      body = packed.get(file).gz;
      headers["Content-Encoding"] = "gzip";
    }
    response.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split("/").pop())) {
  const folder = normalize(process.argv[2]);
  const server = await serve(folder, Number(process.argv[3] || 8098));
  console.log(`TEBRA is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
