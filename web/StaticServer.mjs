// Serves the web page's folder on 127.0.0.1, as any static host would, with
// the WebAssembly type that browsers want for compiling while loading:
//   node web/StaticServer.mjs FOLDER [PORT]
// The page's tests use it too, as the browser's proxy for every request it
// makes, so that they see them all, a worker's included.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of one folder, nothing else. As a proxy it records what
// is asked of it (requested: paths) and of anywhere else (foreign), which gets
// nothing.
export async function startServer(folder, wantedPort = 0) {
  const requested = [];
  const foreign = [];
  let origin = '';
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, origin);
    if (url.origin !== origin) {
      foreign.push(url.href);
      response.writeHead(502).end();
      return;
    }
    requested.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(folder, name);
    if (name.includes('/') || name.includes('\\') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': ContentTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  server.on('connect', (request, socket) => {
    foreign.push(`CONNECT ${request.url}`);
    socket.destroy();
  });
  await new Promise((resolve) => server.listen(wantedPort, '127.0.0.1', resolve));
  const port = server.address().port;
  origin = `http://127.0.0.1:${port}`;
  return { origin, port, requested, foreign, close: () => new Promise((resolve) => server.close(resolve)) };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node web/StaticServer.mjs FOLDER [PORT]  (FOLDER holds index.html)');
    process.exit(2);
  }
  const { origin } = await startServer(folder, Number(port));
  console.log(`Serving ${folder} at ${origin}/ (Ctrl+C stops)`);
}
