// Decodes the game's pictures off the page's main thread: the browser's own PNG decoder, then the
// pixels premultiplied by their alpha as the game keeps them, handed back without a copy. The page
// uses the same steps on its main thread where a worker cannot draw (no OffscreenCanvas).
"use strict";

function premultiply(data) {
  for (let i = 0; i < data.length; i += 4) {
    const a = data[i + 3];
    if (a === 255) continue;
    if (a === 0) {
      data[i] = data[i + 1] = data[i + 2] = 0;
      continue;
    }
    data[i] = ((data[i] * a + 127) / 255) | 0;
    data[i + 1] = ((data[i + 1] * a + 127) / 255) | 0;
    data[i + 2] = ((data[i + 2] * a + 127) / 255) | 0;
  }
}

let context = null;

// Straight RGBA of a decoded picture, read back through a 2D canvas that grows to the largest one.
async function decodePixels(bytes, makeCanvas) {
  const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }), {
    premultiplyAlpha: "none",
    colorSpaceConversion: "none",
  });
  const { width, height } = bitmap;
  if (!context || context.canvas.width < width || context.canvas.height < height) {
    const canvas = makeCanvas(Math.max(width, context ? context.canvas.width : 0),
                              Math.max(height, context ? context.canvas.height : 0));
    context = canvas.getContext("2d", { willReadFrequently: true });
  }
  context.globalCompositeOperation = "copy";
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const data = context.getImageData(0, 0, width, height).data;
  premultiply(data);
  return { width, height, pixels: data };
}

if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  self.onmessage = async (event) => {
    const { id, bytes } = event.data;
    try {
      const picture = await decodePixels(bytes, (w, h) => new OffscreenCanvas(w, h));
      self.postMessage({ id, width: picture.width, height: picture.height, pixels: picture.pixels },
                       [picture.pixels.buffer]);
    } catch (e) {
      self.postMessage({ id, error: "not a picture the browser could decode" });
    }
  };
} else {
  self.vtDecodePixels = decodePixels;
}
