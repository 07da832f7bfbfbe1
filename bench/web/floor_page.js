// The floor the page's CPU is measured against: only a 320 x 200 picture, new 70 times a second.
'use strict';

// Run in a blank page: the least a page showing the show's pictures can cost, a
// canvas of the picture's size scaled by the browser as the page's is (to a box of
// `width` x `height` CSS pixels), a new picture 70 times a second.
function floorPage(width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = 320;
  canvas.height = 200;
  canvas.style.cssText = `display:block;width:${width}px;height:${height}px;image-rendering:pixelated`;
  document.body.style.margin = '0';
  document.body.appendChild(canvas);
  const context = canvas.getContext('2d');
  const image = new ImageData(320, 200);
  const start = performance.now();
  let frame = 0;
  (function next() {
    for (let i = 0; i < image.data.length; i += 4) {
      image.data[i] = image.data[i + 1] = image.data[i + 2] = (i / 4 + frame * 3) & 255;
      image.data[i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    frame++;
    setTimeout(next, Math.max(0, start + frame * 1000 / 70.086 - performance.now()));
  })();
}

// The floor in `page` (a blank document of the page's server put in its place).
async function showFloor(page, width, height) {
  await page.setContent('<!doctype html><body></body>');
  await page.evaluate(floorPage, width, height);
}

module.exports = {showFloor};
