/*
 * Draws recorded calls through the page's WebGL context: the C++ side decides what to upload and
 * draw, and short JavaScript bodies carry it out on the state kept in Module.vtGl. GlCanvas::open
 * has to succeed first, because the other bodies read that state without checking for it. A draw
 * checks the context's generation, uploads what the texture book asks for, builds batches in the
 * draw list and hands vertices and batches over as views of the program's memory. Both sides know
 * textures by the same ids, so both records are dropped when a lost context returns.
 */
#if defined(__EMSCRIPTEN__)

#include "engine/render/GlCanvas.h"

#include <emscripten.h>

#include <utility>

// The bodies below are JavaScript, kept out of the C++ formatting.
// clang-format off
// The page hands over its WebGL context (web/page.js decides between it and the 2D canvas); these set
// it up and draw with it. The context's state lives in Module.vtGl.
EM_JS(int, vt_gl_open, (), {
    const gl = Module.vtPage.glContext();
    if (!gl) return 0;
    const vertexShader = "attribute vec2 aPosition;\n" +
                         "attribute vec2 aUv;\n" +
                         "attribute vec4 aWindow;\n" +
                         "attribute vec4 aColour;\n" +
                         "varying vec2 vUv;\n" +
                         "varying vec4 vWindow;\n" +
                         "varying vec4 vColour;\n" +
                         "void main() {\n" +
                         "  vUv = aUv;\n" +
                         "  vWindow = aWindow;\n" +
                         "  vColour = aColour;\n" +
                         "  gl_Position = vec4(aPosition, 0.0, 1.0);\n" +
                         "}\n";
    const fragmentShader = "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" +
                           "precision highp float;\n" +
                           "#else\n" +
                           "precision mediump float;\n" +
                           "#endif\n" +
                           "uniform sampler2D uPicture;\n" +
                           "varying vec2 vUv;\n" +
                           "varying vec4 vWindow;\n" +
                           "varying vec4 vColour;\n" +
                           "void main() {\n" +
                           "  gl_FragColor = texture2D(uPicture, clamp(vUv, vWindow.xy, vWindow.zw)) * vColour;\n" +
                           "}\n";
    const state = { gl, textures: new Map(), layer: null, generation: 0, lost: false };
    function compile(kind, source) {
        // A compile error is thrown with the shader's log, so it reaches whichever catch surrounds
        // setUp: the one at opening or the one after a restore.
        const shader = gl.createShader(kind);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
        return shader;
    }
    function setUp() {
        // Runs at opening and again after a restore, since a lost context takes its program,
        // buffer and textures with it. It calls state.newTexture, which therefore has to be
        // assigned before the first call.
        const program = gl.createProgram();
        gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexShader));
        gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentShader));
        // Locations take effect at linking, so they are bound before it. The numbers are the ones
        // the attribute table below uses.
        gl.bindAttribLocation(program, 0, "aPosition");
        gl.bindAttribLocation(program, 1, "aUv");
        gl.bindAttribLocation(program, 2, "aWindow");
        gl.bindAttribLocation(program, 3, "aColour");
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
        gl.useProgram(program);
        gl.uniform1i(gl.getUniformLocation(program, "uPicture"), 0);
        state.buffer = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, state.buffer);
        // A vertex is 12 floats of 4 bytes: position 2, uv 2, window 4, colour 4, hence the
        // offsets 0, 8, 16 and 32. GlDrawList::addQuad writes them in this order, and the two must
        // change together.
        const stride = 48;
        [[0, 2, 0], [1, 2, 8], [2, 4, 16], [3, 4, 32]].forEach(([at, size, offset]) => {
            gl.enableVertexAttribArray(at);
            gl.vertexAttribPointer(at, size, gl.FLOAT, false, stride, offset);
        });
        // Pixels go up as they lie in memory: already premultiplied and top row first, so v = 0 is
        // a picture's top. Four bytes a pixel meet the alignment of 4 at any width.
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
        gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        // Order of drawing alone decides what covers what. Culling has to stay off because a
        // mirroring transform reverses a quad's winding.
        gl.disable(gl.DEPTH_TEST);
        gl.disable(gl.CULL_FACE);
        gl.enable(gl.BLEND);
        gl.activeTexture(gl.TEXTURE0);
        // One opaque white pixel lets plain fills use the same shader: white times the vertex
        // colour is that colour.
        state.white = state.newTexture(gl.NEAREST);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                      new Uint8Array([255, 255, 255, 255]));
        // After a restore the old handles are dead. With the map empty, the next upload of an id
        // creates its texture anew, and the layer is rebuilt when a draw needs it.
        state.textures.clear();
        state.layer = null;
    }
    state.newTexture = (filter) => {
        const texture = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
        return texture;
    };
    try {
        // Module.vtGl is set further down, after this succeeds; on failure the page is told and
        // the 0 returned makes GlCanvas::open give no canvas.
        setUp();
    } catch (e) {
        console.warn("WebGL could not be set up, drawing in software: " + e.message);
        Module.vtPage.glFailed();
        return 0;
    }
    gl.canvas.addEventListener("webglcontextlost", (event) => {
        event.preventDefault();
        state.lost = true;
    });
    gl.canvas.addEventListener("webglcontextrestored", () => {
        try {
            // The generation moves on after setUp has succeeded. If it throws, `lost` stays true
            // and GlCanvas::draw goes on returning false.
            setUp();
            state.lost = false;
            state.generation++;
        } catch (e) {
            console.warn("WebGL came back unusable: " + e.message);
        }
        Module._vt_web_wake();
    });
    Module.vtGl = state;
    return typeof WebGL2RenderingContext !== "undefined" && gl instanceof WebGL2RenderingContext ? 2 : 1;
});

// Gives -1 while the context is lost, otherwise how many times it has been restored, so a caller
// that remembers the number notices a loss it did not see happen.
EM_JS(int, vt_gl_generation, (), {
    const state = Module.vtGl;
    return state.lost ? -1 : state.generation;
});

// Rows [rowFrom, rowTo) of a width x height premultiplied picture at `pixels`.
EM_JS(void, vt_gl_upload,
      (double id, const uint8_t* pixels, int width, int height, int rowFrom, int rowTo, int fresh), {
          const state = Module.vtGl, gl = state.gl;
          let entry = state.textures.get(id);
          if (!entry) {
              // newTexture leaves the new texture bound, so the upload below lands in it. The
              // filter is remembered because it belongs to the texture, and vt_gl_draw changes it
              // on demand.
              entry = { texture: state.newTexture(gl.LINEAR), filter: gl.LINEAR };
              state.textures.set(id, entry);
          } else {
              // The rows sent below start at rowFrom, while a fresh upload declares the full
              // height; a fresh one therefore has to cover rows 0 to height.
              gl.bindTexture(gl.TEXTURE_2D, entry.texture);
          }
          const rows = HEAPU8.subarray(pixels + rowFrom * width * 4, pixels + rowTo * width * 4);
          if (fresh)
              gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, rows);
          else
              gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, rowFrom, width, rowTo - rowFrom, gl.RGBA, gl.UNSIGNED_BYTE,
                               rows);
      });

// An id without a texture is ignored, as can happen once a restore has emptied the map.
EM_JS(void, vt_gl_release, (double id), {
    const state = Module.vtGl, entry = state.textures.get(id);
    if (!entry) return;
    state.gl.deleteTexture(entry.texture);
    state.textures.delete(id);
});

// `batches` holds `count` batches of seven doubles (see GlBatch), their vertices at `vertices`.
EM_JS(void, vt_gl_draw,
      (int width, int height, const float* vertices, int floats, const double* batches, int count,
       int usesLayer),
      {
          const state = Module.vtGl, gl = state.gl, canvas = gl.canvas;
          if (canvas.width !== width || canvas.height !== height) {
              // Assigning a canvas size clears its drawing buffer even when the value is the same,
              // hence the check before it.
              canvas.width = width;
              canvas.height = height;
          }
          if (usesLayer && (!state.layer || state.layer.width !== width || state.layer.height !== height)) {
              // The layer is made on first use and kept between frames until the size changes; the
              // old pair is deleted first so that resizing does not pile up framebuffers.
              if (state.layer) {
                  gl.deleteFramebuffer(state.layer.framebuffer);
                  gl.deleteTexture(state.layer.texture);
              }
              // Nearest is enough, as the layer has the frame's size and is drawn back pixel on
              // pixel.
              const texture = state.newTexture(gl.NEAREST);
              gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
              const framebuffer = gl.createFramebuffer();
              gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
              gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
              state.layer = { texture, framebuffer, width, height };
          }
          gl.bindBuffer(gl.ARRAY_BUFFER, state.buffer);
          gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + floats), gl.STREAM_DRAW);
          let target = -1, source = -1, destination = -1;
          for (let i = 0, at = batches >> 3; i < count; i++, at += 7) {
              // Shifting the address by 3 turned bytes into an index of doubles. The seven fields
              // are read by position, so this order has to follow GlBatch.
              const id = HEAPF64[at], first = HEAPF64[at + 1], vertexCount = HEAPF64[at + 2];
              const blendSource = HEAPF64[at + 3], blendDestination = HEAPF64[at + 4];
              const filter = HEAPF64[at + 5], into = HEAPF64[at + 6];
              // `target` starts at -1, which matches no batch, so the first one binds its
              // framebuffer whatever was bound before, including a layer just created above.
              if (into !== target) {
                  if (into === 1 && !state.layer) continue;
                  gl.bindFramebuffer(gl.FRAMEBUFFER, into === 1 ? state.layer.framebuffer : null);
                  gl.viewport(0, 0, width, height);
                  target = into;
              }
              // Id 0 is the white pixel and -1 the layer; other ids come from the map. The two
              // special entries are built afresh for each batch and state the filter their
              // textures were created with.
              let entry = null;
              if (id === 0) entry = { texture: state.white, filter: gl.NEAREST };
              else if (id === -1) entry = state.layer ? { texture: state.layer.texture, filter: gl.NEAREST } : null;
              else entry = state.textures.get(id);
              // A batch whose texture is missing is skipped, and the rest of the frame is still
              // drawn.
              if (!entry) continue;
              gl.bindTexture(gl.TEXTURE_2D, entry.texture);
              // A picture drawn both smooth and sharp in one frame switches its filter between
              // batches; the remembered value saves the calls when nothing changes.
              if (entry.filter !== filter) {
                  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
                  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
                  entry.filter = filter;
              }
              // Both factors start at -1, so the first batch that gets here sets the blend.
              if (blendSource !== source || blendDestination !== destination) {
                  gl.blendFunc(blendSource, blendDestination);
                  source = blendSource;
                  destination = blendDestination;
              }
              gl.drawArrays(gl.TRIANGLES, first, vertexCount);
          }
      });

// The canvas's drawing buffer (just drawn) against `pixels`, a width x height frame, row 0 on top:
// the peak signal-to-noise ratio over r, g and b in dB (1000 for equal pictures), the largest
// difference of a channel, the pixels that differ by more than 16 in one and the box around those
// (x0, y0, x1, y1, row 0 on top), into `out`.
EM_JS(void, vt_gl_compare, (const uint8_t* pixels, int width, int height, double* out), {
    const gl = Module.vtGl.gl, shown = new Uint8Array(width * height * 4);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, shown);
    let squares = 0, largest = 0, far = 0, x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (let y = 0; y < height; y++) {
        // readPixels returns the bottom row first, so rows are matched upside down: at height 4,
        // row 0 of the frame is compared with row 3 of `shown`.
        const mine = (height - 1 - y) * width * 4, theirs = pixels + y * width * 4;
        for (let x = 0; x < width * 4; x += 4) {
            let pixelFar = false;
            for (let c = 0; c < 3; c++) {
                const d = shown[mine + x + c] - HEAPU8[theirs + x + c];
                // The squares feed the mean below: if every channel is off by 1 the mean is 1,
                // which gives 10 * log10(65025), about 48.1 dB.
                squares += d * d;
                const size = d < 0 ? -d : d;
                if (size > largest) largest = size;
                if (size > 16) pixelFar = true;
            }
            if (pixelFar) {
                far++;
                const px = x >> 2;
                if (px < x0) x0 = px;
                // The right and bottom edges are exclusive: a single far pixel at (5, 2) gives the
                // box 5, 2, 6, 3. With no far pixel, zeros are written instead of the starting
                // extremes.
                if (px >= x1) x1 = px + 1;
                if (y < y0) y0 = y;
                if (y >= y1) y1 = y + 1;
            }
        }
    }
    const mse = squares / (width * height * 3);
    HEAPF64[out >> 3] = mse === 0 ? 1000 : 10 * Math.log10(255 * 255 / mse);
    HEAPF64[(out >> 3) + 1] = largest;
    HEAPF64[(out >> 3) + 2] = far;
    [x0, y0, x1, y1].forEach((v, i) => { HEAPF64[(out >> 3) + 3 + i] = far ? v : 0; });
});

// clang-format on

namespace vt {

// GlCanvas::draw casts the batch array to doubles and vt_gl_draw steps through it by seven, so a
// field more or less would misplace every batch after the first.
static_assert(sizeof(GlBatch) == 7 * sizeof(double), "batches go to the page as seven doubles each");

// The constructor is private, which std::make_unique could not call, hence the plain new.
std::unique_ptr<GlCanvas> GlCanvas::open() {
    const int version = vt_gl_open();
    if (version == 0) return nullptr;
    return std::unique_ptr<GlCanvas>(new GlCanvas(version));
}

// Also true while the context is still lost, because -1 equals no stored generation. After a
// restore it stays true until draw takes over the new number.
bool GlCanvas::lostFrame() const {
    return vt_gl_generation() != generation_;
}

// Called once for each list of calls in a frame, so uploads_ is emptied first or the earlier
// list's uploads would be sent again.
void GlCanvas::upload(const std::vector<DrawCall>& calls, double now) {
    uploads_.clear();
    book_.need(calls, now, uploads_);
    for (const GlTextureBook::Upload& u : uploads_) {
        ++uploadsMade_;
        // Four bytes a pixel over the rows sent: 10 changed rows of a picture 256 wide add 10240.
        // The casts keep the product in 64 bits.
        uploadedBytes_ +=
            static_cast<uint64_t>(u.rowTo - u.rowFrom) * static_cast<uint64_t>(u.image->width()) * 4;
        // Ids cross to JavaScript as doubles, which hold whole numbers exactly up to 2^53.
        vt_gl_upload(static_cast<double>(u.id), reinterpret_cast<const uint8_t*>(u.image->data()),
                     u.image->width(), u.image->height(), u.rowFrom, u.rowTo, u.fresh ? 1 : 0);
    }
}

bool GlCanvas::draw(const std::vector<DrawCall>& under, const std::vector<DrawCall>& over, float overOpacity,
                    int width, int height, double now) {
    const int generation = vt_gl_generation();
    if (generation < 0) return false; // lost: drawn again once it is back
    // The book's records describe textures the page dropped on restoring, so they are forgotten
    // before any upload is worked out.
    if (generation != generation_) {
        book_.forgetAll();
        generation_ = generation;
    }
    list_.clear();
    upload(under, now);
    if (overOpacity > 0) {
        // The layer's batches come first in the list: `over` must be complete in its texture
        // before addLayer's quad samples it. At opacity 0 neither its uploads nor its batches are
        // made.
        upload(over, now);
        list_.add(over, width, height, GlTarget::Layer);
    }
    list_.add(under, width, height, GlTarget::Frame);
    if (overOpacity > 0) list_.addLayer(width, height, overOpacity);
    const std::vector<GlBatch>& batches = list_.batches();
    vt_gl_draw(width, height, list_.vertices().data(), static_cast<int>(list_.vertices().size()),
               reinterpret_cast<const double*>(batches.data()), static_cast<int>(batches.size()),
               list_.usesLayer() ? 1 : 0);
    gone_.clear();
    // Unused textures are let go after the drawing, so none is deleted while a batch of this frame
    // still needs it.
    book_.release(now, gone_);
    for (const uint64_t id : gone_)
        vt_gl_release(static_cast<double>(id));
    return true;
}

// Call it straight after draw, in the same turn of the page, since a browser may clear the drawing
// buffer once it has shown it.
GlCanvas::Match GlCanvas::compareWith(const Image& reference) const {
    double out[7] = {0, 0, 0, 0, 0, 0, 0};
    vt_gl_compare(reinterpret_cast<const uint8_t*>(reference.data()), reference.width(), reference.height(),
                  out);
    const auto whole = [](double v) { return static_cast<int>(v); };
    return {
        out[0], whole(out[1]), whole(out[2]), {whole(out[3]), whole(out[4]), whole(out[5]), whole(out[6])}};
}

} // namespace vt

#endif
