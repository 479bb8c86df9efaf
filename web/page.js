// The page of the browser edition. It loads the packaged assets behind a progress bar while the code
// compiles, hands them to the game (pictures decoded, fonts registered and sounds decoded by the
// browser), carries the finger, the back key and the page's visibility to the game, shows its frames,
// plays its sounds with Web Audio and says goodbye when the child leaves.
"use strict";

(function () {
  const ASSET_FOLDER = "/assets";
  const SETTINGS_FOLDER = "/settings";
  // The same limits as the desktop's PNG reader: a header claiming more is refused before decoding.
  const MOST_SIDE = 16384;
  const MOST_PIXELS = 8192 * 8192;
  const PARALLEL_LOADS = 6;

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
    // Voice lines, in every language the game speaks: decoded when first spoken, from the game's files.
    unspoken: new Set(),
    decoding: new Map(),
    wantedMusic: null,
    music: null,
    musicGain: null,
    effectsGain: null,
    effects: new Map(),
    touched: false,

    start() {
      try {
        const Context = window.AudioContext || window.webkitAudioContext;
        this.context = new Context();
        this.musicGain = this.context.createGain();
        this.effectsGain = this.context.createGain();
        this.musicGain.connect(this.context.destination);
        this.effectsGain.connect(this.context.destination);
      } catch (e) {
        this.context = null; // the game goes on silently
      }
    },
    available() {
      return this.context !== null;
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
      if (!this.context) return;
      try {
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        this.buffers.set(path, await this.context.decodeAudioData(copy));
      } catch (e) {
        // Left out: the game says once that it cannot play it.
      }
      this.coming.delete(path);
      const wanted = this.wantedMusic;
      if (wanted && wanted.path === path && this.buffers.has(path)) this.playMusic(path, wanted.loop);
    },
    // Browsers start sound only from a touch or a key.
    unlock() {
      this.touched = true;
      if (this.context && this.context.state === "suspended") this.context.resume().catch(() => {});
    },
    playMusic(path, loop) {
      this.stopMusic();
      if (!this.buffers.has(path)) {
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
      if (this.musicGain) this.musicGain.gain.value = volume;
    },
    playEffect(id, path, loop, pitch, pan, gain) {
      // Before the first touch sound cannot start, and an effect would only sound late, out of its
      // moment; from the touch on, the context is resuming and plays what it is given.
      if (!this.touched || this.context.state === "closed") return;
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

  // Each picture is kept as the premultiplied pixels the game takes, so that taking one is a copy.
  async function decodePicture(path, bytes) {
    const size = pngSize(bytes);
    if (size && (size.width > MOST_SIDE || size.height > MOST_SIDE || size.width * size.height > MOST_PIXELS)) {
      Module.vtImageProblems.set(path, "unsupported picture size");
      return;
    }
    const picture = decoder ? await decoder(bytes.slice()) : await decodeHere(bytes);
    if (picture.error) Module.vtImageProblems.set(path, picture.error);
    else Module.vtImages.set(path, { width: picture.width, height: picture.height, pixels: new Uint8Array(picture.pixels.buffer || picture.pixels) });
  }

  async function registerFont(path, bytes) {
    try {
      const family = "vorlentide-face-" + fontFamilies.length;
      const face = new FontFace(family, bytes.slice().buffer);
      await face.load();
      document.fonts.add(face);
      fontIds.set(path, fontFamilies.length);
      fontFamilies.push(family);
    } catch (e) {
      // Unreadable: the game falls back to another face and says so.
    }
  }

  function prepare(path, bytes) {
    const ext = path.slice(path.lastIndexOf(".")).toLowerCase();
    if (ext === ".png") return decodePicture(path, bytes);
    if (ext === ".ttf" || ext === ".otf" || ext === ".ttc") return registerFont(path, bytes);
    if (ext === ".mp3" || ext === ".ogg" || ext === ".wav") {
      if (!audio.isVoice(path)) return audio.decode(path, bytes);
      audio.unspoken.add(path);
      audio.coming.delete(path);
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
  async function prepareAll(files) {
    let next = 0;
    async function worker() {
      while (next < files.length) {
        const file = files[next++];
        await prepare(file.path, file.bytes);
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
    await prepareAll(start);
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
        await prepareAll(files);
        page.assetsPending--;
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

  // The premultiplied pixels of a decoded picture into the game's memory.
  function readImage(path, pixels, width, height) {
    const picture = Module.vtImages.get(path);
    Module.HEAPU8.set(picture.pixels.subarray(0, width * height * 4), pixels);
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

  function drawGlyph(face, size, text, coverage, width, height, originX, baseline) {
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
    context.fillText(text, originX, baseline);
    const rgba = context.getImageData(0, 0, width, height).data;
    const out = Module.HEAPU8;
    for (let i = 0, n = width * height; i < n; i++) out[coverage + i] = rgba[i * 4 + 3];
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
    arguments: ["--assets", ASSET_FOLDER, "--settings", SETTINGS_FOLDER, "--trace", "/dev/stdout"],
    print: (line) => {
      traced(line);
      console.log(line);
    },
    printErr: (line) => {
      page.warnings.push(line);
      console.warn(line);
    },
    vtImages: new Map(),
    vtImageProblems: new Map(),
    vtAudio: audio,
    vtPage: { placeCanvas, glContext, glFailed, present, presented, leave, readImage, fontFace, measure, drawGlyph, assetsPending },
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
