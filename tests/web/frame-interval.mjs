// Frame intervals in the page against a reference drawn in the same Chromium: a page of
// the canvas's size that draws one full-screen texture with WebGL each animation frame, the
// least a page that shows a picture a frame can cost. The ratio of the two p95s says what
// the game's frames cost beyond that, whatever the machine and its load.

/// The reference page: a canvas filling the screen at the device's pixel ratio, a texture
/// of its size (a gradient, so it is not one flat colour), drawn by two triangles a frame.
export const referencePage = `<!doctype html>
<html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
canvas { display: block; width: 100vw; height: 100vh; }</style></head>
<body><canvas id="c"></canvas><script>
const canvas = document.getElementById('c');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const gl = canvas.getContext('webgl', { antialias: false });
const w = canvas.width, h = canvas.height;
const pixels = new Uint8Array(w * h * 4);
for (let y = 0; y < h; y++)
  for (let x = 0; x < w; x++) {
    const i = (y * w + x) * 4;
    pixels[i] = (x * 255 / w) | 0; pixels[i + 1] = (y * 255 / h) | 0; pixels[i + 2] = 128; pixels[i + 3] = 255;
  }
const texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.LINEAR);
for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.CLAMP_TO_EDGE);
const shader = (type, text) => {
  const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s;
};
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
  'attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }'));
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
(function frame() {
  gl.drawArrays(gl.TRIANGLES, 0, 6);
  requestAnimationFrame(frame);
})();
window.referenceReady = true;
</script></body></html>`;

/// A route for web/serve.mjs that serves the reference page.
export function referenceRoute(req, res) {
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  res.end(referencePage);
}

/// The intervals between the page's animation frames over `ms` of real time, in ms.
export async function frameIntervals(page, ms) {
  return page.evaluate((span) => new Promise((done) => {
    const times = [];
    const end = performance.now() + span;
    requestAnimationFrame(function tick(t) {
      times.push(t);
      if (t < end) requestAnimationFrame(tick);
      else done(times.slice(1).map((x, i) => x - times[i]));
    });
  }), ms);
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : 0;
}

/// The reference page's intervals over `ms`, opened in `browser` on the same screen.
export async function referenceIntervals(browser, url, viewport, ms) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.referenceReady === true, { timeout: 30000 });
  await frameIntervals(page, 500); // the first frames upload the texture
  const intervals = await frameIntervals(page, ms);
  await page.close();
  return intervals;
}
