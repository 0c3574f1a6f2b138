// A plain HTTP server on 127.0.0.1: every request is answered 200 with one file's bytes, read
// from the file for each answer. The floor of a library's load in bench/screenshot_library.mjs.
//
//   node bench/file_server.mjs FILE      prints "listening on http://127.0.0.1:PORT"
import { createReadStream, statSync } from "node:fs";
import http from "node:http";

const file = process.argv[2];
const server = http.createServer((request, response) => {
  request.resume();
  request.on("end", () => {
    response.writeHead(200, { "Content-Type": "application/json; charset=utf-8", "Content-Length": statSync(file).size });
    createReadStream(file, { highWaterMark: 1 << 20 }).pipe(response);
  });
});
server.listen(0, "127.0.0.1", () => console.log(`listening on http://127.0.0.1:${server.address().port}`));
