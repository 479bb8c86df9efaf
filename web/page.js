// The page of the browser edition. It loads the packaged assets behind a progress bar while the code
// compiles, hands them to the game (the splash's pictures decoded, the rest decoded on its worker as
// the game's scenes ask for them ahead, fonts registered and sounds decoded by the browser), carries the finger, the back key and the page's visibility to the game, shows its frames,
// plays its sounds with Web Audio and says goodbye when the child leaves.
"use strict";

(function () {
  const ASSET_FOLDER = "/assets";
  const SETTINGS_FOLDER = "/settings";
  // The same limits as the desktop's PNG reader: a header claiming more is refused before decoding.
  const MOST_SIDE = 16384;
  const MOST_PIXELS = 8192 * 8192;
  const PARALLEL_LOADS = 6;
  // Sounds past this size (the music) are decoded when played, or streamed, not as they arrive.
  const MOST_SOUND_DECODED_AHEAD = 256 * 1024;
  const TRACED = window.vtTrace === true || /(^#|&)trace\b/.test(location.hash) || /[?&]trace\b/.test(location.search);
  const TRACE_TO_CONSOLE = /[?&]trace\b/.test(location.search);

  // What the game did, for the browser test and for anyone looking in the console.
  const page = {
    trace: [],
    warnings: [],
    scene: null,
    renderer: null,
    frames: {},
    presents: 0,
    uploadedPixels: 0,
    lastPresentAt: null,
    firstFrameAt: null,
    startLoadedAt: null,
    assetsLoadedAt: null,
    assetsPending: 0,
    missingAssets: [],
    // Pictures decoded on the worker ahead of their scene, and those the game had to read on the spot.
    picturesAhead: 0,
    picturesOnTheSpot: [],
    soundsStarted: 0,
    left: false,
  };
  window.vorlentide = page;

  let canvas = document.getElementById("game");
  // The canvas draws either with WebGL (the game's GPU renderer) or as a 2D canvas the game's own
  // frames are put on: chosen once, at the game's first asking (see glContext).
  let screen = null;
  let glChosen = false;
  let gl = null;
  const scratch = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
  const fontFamilies = [];
  const fontIds = new Map();
  let imageData = null;
  let running = false;

  function traced(line) {
    page.trace.push(line);
    if (line.charAt(0) !== "{") return;
    try {
      const event = JSON.parse(line);
      if (event.event === "scene") page.scene = event.scene;
    } catch (e) {
      // Not a trace line.
    }
  }

  // --- sound ---

  const audio = {
    context: null,
    buffers: new Map(),
    // Sounds of bundles still on their way, and the music asked for before its own came.
    coming: new Set(),
    // Voice lines, in every language the game speaks, and the long pieces: decoded when first played,
    // from the game's files (or streamed, as music).
    unspoken: new Set(),
    decoding: new Map(),
    wantedMusic: null,
    music: null,
    musicGain: null,
    effectsGain: null,
    effects: new Map(),
    touched: false,
    Context: null,
    failed: false,
    // Sounds are decoded by a context that plays nothing (quick to make); the one that plays is made
    // at the first touch, which it needs to sound anyway: opening the audio device is a long task the
    // page's start does not wait for.
    decoder: null,
    volumes: { music: 1, effects: 1 },

    start() {
      this.Context = window.AudioContext || window.webkitAudioContext || null;
    },
    available() {
      return this.Context !== null && !this.failed;
    },
    // The playing context, made on the first call after the first touch; null before or without one.
    playing() {
      if (this.context || !this.touched || !this.available()) return this.context;
      try {
        this.context = new this.Context();
        this.musicGain = this.context.createGain();
        this.effectsGain = this.context.createGain();
        this.musicGain.gain.value = this.volumes.music;
        this.effectsGain.gain.value = this.volumes.effects;
        this.musicGain.connect(this.context.destination);
        this.effectsGain.connect(this.context.destination);
      } catch (e) {
        this.context = null; // the game goes on silently
        this.failed = true;
      }
      return this.context;
    },
    decodingContext() {
      if (!this.decoder) {
        const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        this.decoder = Offline ? new Offline(2, 1, 44100) : this.playing();
      }
      return this.decoder;
    },
    has(path) {
      return this.buffers.has(path) || this.coming.has(path) || this.unspoken.has(path);
    },
    isVoice(path) {
      return /\/voice_[^/]*$/.test(path);
    },
    decodeOnce(path) {
      if (!this.decoding.has(path)) {
        this.decoding.set(path, this.decode(path, Module.FS.readFile(path)).then(() => this.unspoken.delete(path)));
      }
      return this.decoding.get(path);
    },
    async decode(path, bytes) {
      if (!this.available()) return;
      try {
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        const context = this.decodingContext();
        if (!context) return;
        this.buffers.set(path, await context.decodeAudioData(copy));
      } catch (e) {
        // Left out: the game says once that it cannot play it.
      }
      this.coming.delete(path);
      const wanted = this.wantedMusic;
      if (wanted && wanted.path === path && this.buffers.has(path)) this.playMusic(path, wanted.loop);
    },
    // Browsers start sound only from a touch or a key.
    unlock() {
      const first = !this.touched;
      this.touched = true;
      const context = this.playing();
      if (context && context.state === "suspended") context.resume().catch(() => {});
      const wanted = this.wantedMusic;
      if (first && context && wanted) this.playMusic(wanted.path, wanted.loop);
    },
    playMusic(path, loop) {
      this.stopMusic();
      if (this.unspoken.has(path) && this.playing()) return this.streamMusic(path, loop);
      if (!this.buffers.has(path) || !this.playing()) {
        this.wantedMusic = { path, loop };
        return;
      }
      const source = this.context.createBufferSource();
      source.buffer = this.buffers.get(path);
      source.loop = loop;
      source.connect(this.musicGain);
      // On a context still waiting for the first touch this begins once it runs.
      source.start();
      this.music = source;
    },
    // A long piece plays from its file as the browser's media player decodes it, a little at a time:
    // decoded whole it would take some 13 MiB for forty seconds.
    streamMusic(path, loop) {
      const type = { ".mp3": "audio/mpeg", ".ogg": "audio/ogg", ".wav": "audio/wav" }[path.slice(path.lastIndexOf(".")).toLowerCase()];
      const url = URL.createObjectURL(new Blob([Module.FS.readFile(path)], { type }));
      const element = new Audio(url);
      element.loop = loop;
      const source = this.context.createMediaElementSource(element);
      source.connect(this.musicGain);
      element.play().catch(() => {});
      this.music = {
        element,
        stop() {
          element.pause();
          source.disconnect();
          element.removeAttribute("src");
          element.load();
          URL.revokeObjectURL(url);
        },
      };
    },
    // How far the music being streamed has played, in seconds (0 for none or a decoded one).
    streamedSeconds() {
      return this.music && this.music.element ? this.music.element.currentTime : 0;
    },
    stopMusic() {
      this.wantedMusic = null;
      if (!this.music) return;
      try {
        this.music.stop();
      } catch (e) {
        // Already ended.
      }
      this.music = null;
    },
    setMusicVolume(volume) {
      this.volumes.music = volume;
      if (this.musicGain) this.musicGain.gain.value = volume;
    },
    playEffect(id, path, loop, pitch, pan, gain) {
      // Before the first touch sound cannot start, and an effect would only sound late, out of its
      // moment; from the touch on, the context is resuming and plays what it is given.
      if (!this.touched || !this.playing() || this.context.state === "closed") return;
      if (!this.buffers.has(path) && this.unspoken.has(path)) {
        // Spoken a moment later, once decoded, unless it was stopped meanwhile.
        const waiting = { stop() {} };
        this.effects.set(id, waiting);
        this.decodeOnce(path).then(() => {
          if (this.effects.get(id) !== waiting) return;
          this.effects.delete(id);
          if (this.buffers.has(path)) this.playEffect(id, path, loop, pitch, pan, gain);
        });
        return;
      }
      const source = this.context.createBufferSource();
      source.buffer = this.buffers.get(path);
      source.loop = loop;
      source.playbackRate.value = pitch;
      const level = this.context.createGain();
      level.gain.value = gain;
      source.connect(level);
      let last = level;
      if (this.context.createStereoPanner) {
        const panner = this.context.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        level.connect(panner);
        last = panner;
      }
      last.connect(this.effectsGain);
      source.onended = () => this.effects.delete(id);
      this.effects.set(id, source);
      source.start();
      page.soundsStarted++;
    },
    stopEffect(id) {
      const source = this.effects.get(id);
      if (!source) return;
      this.effects.delete(id);
      try {
        source.stop();
      } catch (e) {
        // Already ended.
      }
    },
    stopAllEffects() {
      for (const id of Array.from(this.effects.keys())) this.stopEffect(id);
    },
    setEffectsVolume(volume) {
      this.volumes.effects = volume;
      if (this.effectsGain) this.effectsGain.gain.value = volume;
    },
    pause(paused) {
      if (!this.context || this.context.state === "closed") return;
      (paused ? this.context.suspend() : this.context.resume()).catch(() => {});
    },
    close() {
      if (this.context && this.context.state !== "closed") this.context.close().catch(() => {});
    },
  };

  // --- the assets ---

  function showProgress(fraction) {
    const width = Math.round(584 * Math.max(0, Math.min(1, fraction)));
    document.getElementById("loader-fill").setAttribute("width", String(width));
    document.getElementById("loader-shine").setAttribute("width", String(Math.max(0, width - 24)));
  }

  function pngSize(bytes) {
    if (bytes.length < 24 || bytes[0] !== 0x89 || bytes[1] !== 0x50) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    return { width: view.getUint32(16), height: view.getUint32(20) };
  }

  // Pictures decode on a worker where it can draw; else on this thread, by the same steps.
  const decoder = (() => {
    if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined") return null;
    try {
      const worker = new Worker("decoder.js");
      const waiting = new Map();
      let nextId = 0;
      worker.onmessage = (event) => {
        const done = waiting.get(event.data.id);
        waiting.delete(event.data.id);
        done(event.data);
      };
      return (bytes) =>
        new Promise((resolve) => {
          const id = nextId++;
          waiting.set(id, resolve);
          worker.postMessage({ id, bytes });
        });
    } catch (e) {
      return null;
    }
  })();

  async function decodeHere(bytes) {
    try {
      return await window.vtDecodePixels(bytes, (w, h) => Object.assign(document.createElement("canvas"), { width: w, height: h }));
    } catch (e) {
      return { error: "not a picture the browser could decode" };
    }
  }

  function tooLarge(bytes) {
    const size = pngSize(bytes);
    return size && (size.width > MOST_SIDE || size.height > MOST_SIDE || size.width * size.height > MOST_PIXELS);
  }

  async function decodeBytes(bytes) {
    if (tooLarge(bytes)) return { error: "unsupported picture size" };
    const picture = decoder ? await decoder(bytes) : await decodeHere(bytes);
    if (picture.error) return picture;
    return { width: picture.width, height: picture.height, pixels: new Uint8Array(picture.pixels.buffer || picture.pixels) };
  }

  // The splash's pictures, decoded before the game starts and kept as the premultiplied pixels the
  // game takes (and then forgets), so that its first frame waits for no decoding.
  async function decodePicture(path, bytes) {
    const picture = await decodeBytes(bytes.slice());
    if (picture.error) Module.vtImageProblems.set(path, picture.error);
    else Module.vtImages.set(path, picture);
  }

  // What the game's scenes ask for ahead, decoded on the worker one or two at a time in the order
  // asked, each handed to the game as soon as it is done. A picture the game took meanwhile (it read
  // it itself) or no longer wants is skipped; one whose bundle is still coming waits for it.
  const ahead = { queue: [], waiting: [], busy: 0, pixels: null };
  const MOST_DECODING_AHEAD = 2;

  // Calls the game with these strings in its memory for the length of the call (null stays null).
  function withStrings(strings, call) {
    const pointers = strings.map((text) => (text === null ? 0 : Module.allocateUTF8(text)));
    try {
      return call(...pointers);
    } finally {
      for (const pointer of pointers) if (pointer) Module._free(pointer);
    }
  }

  function decodeAhead(name, path) {
    ahead.queue.push({ name, path });
    pumpAhead();
  }

  function pumpAhead() {
    while (ahead.busy < MOST_DECODING_AHEAD && ahead.queue.length > 0) {
      const job = ahead.queue.shift();
      if (!withStrings([job.name], (name) => Module._vt_web_picture_wanted(name))) continue;
      let bytes = null;
      try {
        bytes = Module.FS.readFile(job.path);
      } catch (e) {
        if (page.assetsPending > 0) ahead.waiting.push(job); // its bundle is on the way
        continue;
      }
      ahead.busy++;
      decodeBytes(bytes).then((picture) => {
        ahead.busy--;
        handIn(job.name, picture);
        pumpAhead();
      });
    }
  }

  function handIn(name, picture) {
    ahead.pixels = picture.pixels || null;
    withStrings([name, picture.error || null], (namePointer, problem) =>
      Module._vt_web_picture_decoded(namePointer, picture.width || 0, picture.height || 0, problem));
    ahead.pixels = null;
    if (!picture.error) page.picturesAhead++;
  }

  function retryWaitingPictures() {
    ahead.queue.unshift(...ahead.waiting);
    ahead.waiting = [];
    pumpAhead();
  }

  function decodedPixels() {
    return ahead.pixels;
  }

  function readOnTheSpot(path, ms) {
    page.picturesOnTheSpot.push({ path: path.slice(ASSET_FOLDER.length + 1), ms: Math.round(ms * 10) / 10, scene: page.scene });
  }

  // Each face's family is named before its load is awaited: faces load side by side, and two with
  // one name would draw in whichever the browser picks.
  let facesNamed = 0;
  async function registerFont(path, bytes) {
    try {
      const family = "vorlentide-face-" + facesNamed++;
      const face = new FontFace(family, bytes.slice().buffer);
      await face.load();
      document.fonts.add(face);
      fontIds.set(path, fontFamilies.length);
      fontFamilies.push(family);
    } catch (e) {
      // Unreadable: the game falls back to another face and says so.
    }
  }

  // Of the pictures only the splash's are decoded up front; the rest wait in the file system for the
  // scenes that ask for them.
  function prepare(path, bytes, early) {
    const ext = path.slice(path.lastIndexOf(".")).toLowerCase();
    if (ext === ".png") return early ? decodePicture(path, bytes) : Promise.resolve();
    if (ext === ".ttf" || ext === ".otf" || ext === ".ttc") return registerFont(path, bytes);
    if (ext === ".mp3" || ext === ".ogg" || ext === ".wav") {
      if (!audio.isVoice(path) && bytes.length <= MOST_SOUND_DECODED_AHEAD) return audio.decode(path, bytes);
      audio.unspoken.add(path);
      audio.coming.delete(path);
      const wanted = audio.wantedMusic;
      if (wanted && wanted.path === path) audio.playMusic(path, wanted.loop);
    }
    return Promise.resolve();
  }

  async function fetchBytes(url) {
    try {
      const response = await fetch(url);
      return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (e) {
      return null;
    }
  }

  // One bundle's files, as views into its bytes; a bundle that cannot be had leaves its files
  // missing, and the game treats them as the desktop treats a missing file.
  function unpack(bundle, bytes) {
    if (!bytes || bytes.length !== bundle.size) {
      for (const file of bundle.files) {
        page.missingAssets.push(file.name);
        audio.coming.delete(ASSET_FOLDER + "/" + file.name);
      }
      return [];
    }
    return bundle.files.map((file) => ({
      path: ASSET_FOLDER + "/" + file.name,
      bytes: bytes.subarray(file.offset, file.offset + file.size),
    }));
  }

  // A few at a time: the browser decodes pictures on its own threads.
  async function prepareAll(files, early) {
    let next = 0;
    async function worker() {
      while (next < files.length) {
        const file = files[next++];
        await prepare(file.path, file.bytes, early);
      }
    }
    const workers = [];
    for (let i = 0; i < PARALLEL_LOADS; i++) workers.push(worker());
    await Promise.all(workers);
  }

  // The start bundle (what the splash shows and every small file) before the game starts; the
  // rest streams in behind the splash, the game's clock held until it is all there.
  async function loadAssets() {
    let bundles = [];
    try {
      bundles = (await (await fetch("assets.json")).json()).bundles || [];
    } catch (e) {
      return { start: [], rest: Promise.resolve() }; // no asset folder: the game says so up front
    }
    const [first, ...others] = bundles;
    for (const bundle of others)
      for (const file of bundle.files)
        if (/\.(mp3|ogg|wav)$/i.test(file.name)) audio.coming.add(ASSET_FOLDER + "/" + file.name);
    const start = first ? unpack(first, await fetchBytes(first.url)) : [];
    showProgress(0.5);
    await prepareAll(start, true);
    showProgress(1);
    page.startLoadedAt = performance.now();
    page.assetsPending = others.length;
    // Behind the start, so that on a slow line the splash does not share it: two on the way at a time,
    // taken in the order the game wants them.
    const fetched = [];
    const fetchAt = (i) => {
      if (i < others.length && !fetched[i]) fetched[i] = fetchBytes(others[i].url);
    };
    const rest = (async () => {
      fetchAt(0);
      fetchAt(1);
      for (let i = 0; i < others.length; i++) {
        const bytes = await fetched[i];
        fetchAt(i + 2);
        const files = unpack(others[i], bytes);
        await writeReady;
        await writeFilesInSteps(files);
        await prepareAll(files, false);
        page.assetsPending--;
        retryWaitingPictures();
      }
      page.assetsLoadedAt = performance.now();
    })();
    return { start, rest };
  }

  // The game's file system exists from its pre-run on; bundles that come later wait for it.
  let fileSystemReady;
  const writeReady = new Promise((resolve) => (fileSystemReady = resolve));

  // A bundle written behind the game a slice at a time, so that no frame of it waits long.
  const MOST_BYTES_A_STEP = 256 * 1024;
  async function writeFilesInSteps(files) {
    let at = 0;
    while (at < files.length) {
      let bytes = 0;
      const step = [];
      while (at < files.length && (step.length === 0 || bytes + files[at].bytes.length <= MOST_BYTES_A_STEP)) {
        bytes += files[at].bytes.length;
        step.push(files[at++]);
      }
      writeFiles(step);
      if (at < files.length) await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  function writeFiles(files) {
    for (const file of files) {
      Module.FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf("/")));
      Module.FS.writeFile(file.path, file.bytes);
    }
  }

  // --- what the game calls ---

  function placeCanvas(left, top, width, height) {
    const style = canvas.style;
    style.left = left + "px";
    style.top = top + "px";
    style.width = width + "px";
    style.height = height + "px";
  }

  // WebGL 2, else WebGL 1, for the game to draw with; none with `?renderer=software` or in a browser
  // without WebGL, and then the game draws its frames itself and presents them.
  function glContext() {
    if (glChosen) return gl;
    glChosen = true;
    const wanted = new URLSearchParams(location.search).get("renderer");
    const options = { alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: true,
                      preserveDrawingBuffer: false };
    if (wanted !== "software") {
      if (wanted !== "webgl1") gl = canvas.getContext("webgl2", options);
      if (!gl) gl = canvas.getContext("webgl", options) || canvas.getContext("experimental-webgl", options);
    }
    page.renderer = gl ? (typeof WebGL2RenderingContext !== "undefined" && gl instanceof WebGL2RenderingContext
                          ? "webgl2" : "webgl1") : "software";
    return gl;
  }

  // WebGL was there but the game could not set it up: a fresh canvas for the 2D one.
  function glFailed() {
    const fresh = canvas.cloneNode(false);
    canvas.replaceWith(fresh);
    canvas = fresh;
    gl = null;
    page.renderer = "software";
    if (running) listenOnCanvas();
  }

  // Uploads the rectangles that changed (x0, y0, x1, y1 each, from `rects` on), or all of the frame.
  function present(pixels, width, height, rects, count, whole, drawMs) {
    if (!screen) {
      glChosen = true;
      page.renderer = "software";
      screen = canvas.getContext("2d", { alpha: false });
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width; // which clears the canvas
      canvas.height = height;
      imageData = null;
      whole = true;
    }
    const buffer = Module.HEAPU8.buffer;
    // A view over the game's own frame: no copy on this side.
    if (!imageData || imageData.data.buffer !== buffer || imageData.data.byteOffset !== pixels) {
      imageData = new ImageData(new Uint8ClampedArray(buffer, pixels, width * height * 4), width, height);
    }
    if (whole) {
      screen.putImageData(imageData, 0, 0);
      page.uploadedPixels += width * height;
    } else {
      const heap = Module.HEAP32;
      for (let i = 0, at = rects >> 2; i < count; i++, at += 4) {
        const x0 = heap[at], y0 = heap[at + 1], w = heap[at + 2] - x0, h = heap[at + 3] - y0;
        screen.putImageData(imageData, 0, 0, x0, y0, w, h);
        page.uploadedPixels += w * h;
      }
    }
    presented(drawMs);
  }

  // A frame is on the canvas: `drawMs` it took the game to draw it.
  function presented(drawMs) {
    page.presents++;
    page.lastPresentAt = performance.now();
    const scene = page.scene || "none";
    const stats = page.frames[scene] || (page.frames[scene] = { count: 0, totalMs: 0, worstMs: 0 });
    stats.count++;
    stats.totalMs += drawMs;
    stats.worstMs = Math.max(stats.worstMs, drawMs);
    if (page.firstFrameAt === null) {
      page.firstFrameAt = performance.now();
      canvas.classList.add("shown");
      document.getElementById("loader").hidden = true;
    }
  }

  // The premultiplied pixels of a picture decoded while loading into the game's memory, which keeps
  // them from now on.
  function readImage(path, pixels, width, height) {
    const picture = Module.vtImages.get(path);
    Module.HEAPU8.set(picture.pixels.subarray(0, width * height * 4), pixels);
    Module.vtImages.delete(path);
  }

  // While bundles are still coming the game's clock is held, so no screen asks for what is not there.
  function assetsPending() {
    return page.assetsPending > 0;
  }

  function fontFace(path) {
    const id = fontIds.get(path);
    return id === undefined ? -1 : id;
  }

  function setFont(face, size) {
    const font = size + 'px "' + fontFamilies[face] + '"';
    if (scratch.font !== font) scratch.font = font;
  }

  function measure(face, size, text) {
    setFont(face, size);
    return scratch.measureText(text);
  }

  // The scratch canvas cleared over width × height and set to draw white text of the face.
  function scratchForText(face, size, width, height) {
    const context = scratch;
    if (context.canvas.width < width || context.canvas.height < height) {
      context.canvas.width = Math.max(context.canvas.width, width);
      context.canvas.height = Math.max(context.canvas.height, height);
    }
    context.clearRect(0, 0, width, height);
    setFont(face, size);
    context.textBaseline = "alphabetic";
    context.textAlign = "left";
    context.fillStyle = "#FFFFFF";
    return context;
  }

  function drawGlyph(face, size, text, coverage, width, height, originX, baseline) {
    const context = scratchForText(face, size, width, height);
    context.fillText(text, originX, baseline);
    const rgba = context.getImageData(0, 0, width, height).data;
    const out = Module.HEAPU8;
    for (let i = 0, n = width * height; i < n; i++) out[coverage + i] = rgba[i * 4 + 3];
  }

  // Several glyphs side by side, each in its own cell with a gap after it (an overhang past its cell
  // lands there, as it would past the edge of a canvas of its own), read back at once.
  const MOST_GLYPH_STRIP = 8192;
  function drawGlyphs(face, size, glyphs, height, originX, baseline, coverage) {
    const gap = Math.ceil(size);
    let strip = 0;
    let count = 0;
    while (count < glyphs.length && (count === 0 || strip + glyphs[count].width + gap <= MOST_GLYPH_STRIP))
      strip += glyphs[count++].width + gap;
    const context = scratchForText(face, size, strip, height);
    for (let i = 0, left = 0; i < count; left += glyphs[i].width + gap, i++)
      context.fillText(String.fromCodePoint(glyphs[i].code), left + originX, baseline);
    const rgba = context.getImageData(0, 0, strip, height).data;
    const out = Module.HEAPU8;
    let at = coverage;
    for (let i = 0, left = 0; i < count; left += glyphs[i].width + gap, i++) {
      const width = glyphs[i].width;
      for (let y = 0; y < height; y++)
        for (let x = 0, from = (y * strip + left) * 4 + 3; x < width; x++, from += 4) out[at++] = rgba[from];
    }
    if (count < glyphs.length) drawGlyphs(face, size, glyphs.slice(count), height, originX, baseline, at);
  }

  // Yes on the exit card: an installed app's window closes where the browser lets it; a page, or a
  // window that stays, shows the goodbye card, and a tap on it starts the game again.
  function leave() {
    running = false;
    page.left = true;
    audio.close();
    const installed =
      window.matchMedia("(display-mode: fullscreen)").matches ||
      window.matchMedia("(display-mode: standalone)").matches;
    if (installed) window.close();
    setTimeout(showGoodbye, installed ? 300 : 0);
  }

  // --- the page's own words, from the game's message catalogue (locale/web.json) ---

  const N_ = (text) => text;
  let pageTexts = {};
  const tr = (text) => pageTexts[text] || text;

  function loadPageTexts() {
    return fetch("assets/locale/web.json")
      .then((response) => (response.ok ? response.json() : {}))
      .then((byLanguage) => {
        const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
        const code = wanted.map((tag) => tag.toLowerCase().split(/[-_]/)[0]).find((c) => c === "en" || byLanguage[c]);
        pageTexts = (code && byLanguage[code]) || {};
        document.documentElement.lang = code || "en";
        document.querySelector(".goodbye-play").alt = tr(N_("Play again"));
      })
      .catch(() => {});
  }
  loadPageTexts();

  function showGoodbye() {
    canvas.hidden = true;
    const card = document.getElementById("goodbye");
    card.hidden = false;
    card.addEventListener("pointerup", () => window.location.reload(), { once: true });
  }

  // --- the page's input ---

  const PHASE = { down: 0, move: 1, up: 2, cancel: 3, leave: 4 };

  function pointer(phase) {
    return (event) => {
      if (!running) return;
      if (phase === PHASE.down) {
        if (event.pointerType === "mouse" && event.button !== 0) return;
        audio.unlock();
      }
      event.preventDefault();
      Module._vt_web_pointer(phase, event.pointerId, event.clientX, event.clientY);
    };
  }

  function listenOnCanvas() {
    canvas.addEventListener("pointerdown", pointer(PHASE.down));
    canvas.addEventListener("pointermove", pointer(PHASE.move));
    canvas.addEventListener("pointerup", pointer(PHASE.up));
    canvas.addEventListener("pointercancel", pointer(PHASE.cancel));
    canvas.addEventListener("pointerleave", pointer(PHASE.leave));
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  }

  function listen() {
    listenOnCanvas();
    window.addEventListener("keydown", (event) => {
      if (!running) return;
      audio.unlock();
      if ((event.key === "Escape" || event.key === "Backspace") && !event.repeat) {
        event.preventDefault();
        Module._vt_web_back();
      }
    });
    // The browser's back: an extra history entry is kept, and going back to it is the back key.
    history.replaceState({ vorlentide: "start" }, "");
    history.pushState({ vorlentide: "game" }, "");
    window.addEventListener("popstate", () => {
      if (!running) return;
      history.pushState({ vorlentide: "game" }, "");
      Module._vt_web_back();
    });
    // A sleeping game places the canvas anew on its next frame.
    window.addEventListener("resize", () => {
      if (running) Module._vt_web_wake();
    });
    document.addEventListener("visibilitychange", () => {
      if (!running) return;
      audio.pause(document.hidden);
      Module._vt_web_visibility(document.hidden ? 0 : 1);
    });
  }

  // --- start ---

  audio.start();
  const loading = loadAssets();

  window.Module = {
    // The game's trace only where asked for (#trace or ?trace, or window.vtTrace set before the page's
    // scripts run, as the browser test does): written line by
    // line through the page it is a cost every event pays, for no child.
    arguments: ["--assets", ASSET_FOLDER, "--settings", SETTINGS_FOLDER].concat(TRACED ? ["--trace", "/dev/stdout"] : []),
    // The trace goes to the console only when asked for (?trace): a line logged for every event is a
    // cost every frame pays.
    print: (line) => {
      traced(line);
      if (TRACE_TO_CONSOLE) console.log(line);
    },
    printErr: (line) => {
      page.warnings.push(line);
      console.warn(line);
    },
    vtImages: new Map(),
    vtImageProblems: new Map(),
    vtAudio: audio,
    vtPage: { placeCanvas, glContext, glFailed, present, presented, leave, readImage, fontFace, measure, drawGlyph,
              drawGlyphs, assetsPending, decodeAhead, decodedPixels, readOnTheSpot },
    preRun: [
      () => {
        Module.addRunDependency("vorlentide-assets");
        Module.FS.mkdirTree(ASSET_FOLDER);
        Module.FS.mkdirTree(SETTINGS_FOLDER);
        fileSystemReady();
        loading.then(({ start }) => {
          writeFiles(start);
          running = true;
          listen();
          Module.removeRunDependency("vorlentide-assets");
        });
      },
    ],
    onAbort: (what) => {
      const note = document.getElementById("loader-note");
      note.textContent = tr(N_("The game stopped: ")) + what;
      note.hidden = false;
      document.getElementById("loader").hidden = false;
    },
  };

  if ("serviceWorker" in navigator) {
    window.addEventListener("load", () => {
      // The worker's script always from the server, so that a new build is seen on the next start.
      navigator.serviceWorker
        .register("sw.js", { updateViaCache: "none" })
        .catch((e) => console.warn("offline copy not kept: " + e));
    });
  }
})();
