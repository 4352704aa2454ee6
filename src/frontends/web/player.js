// The player the page and the <korvex-intro> element share: the settings
// read from the page's query or the element's attributes, one instance of
// the WebAssembly module playing on the shared driver, and its picture drawn
// into a canvas. The build puts it into both, with the values it shares with
// the other programs written from their headers.
const kNormalExitCode = @KORVEX_NORMAL_EXIT_CODE@;
const kBreakExitCode = @KORVEX_BREAK_EXIT_CODE@;
const kAdapters = @KORVEX_ADAPTERS_JS@;
const kRows = @KORVEX_ROWS@;
const kColourSlots = 512;
const kSlotsChanged = 1;
const kColoursChanged = 2;
// A timer set for the cursor's turn can fire up to a millisecond before it
// by the page's clock (Firefox's clock and timers count whole milliseconds,
// jittered; chromium's timers are coarser than its clock), and the frame
// after it, finding nothing to draw, asks for another: a third of the
// wake-ups at the final screen. The timer waits this much longer; the turn
// is drawn at the animation frame after it either way.
const kTurnTimerLateMs = 2;
const kModifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'Fn', 'OS']);

// The settings as korvex-intro's --passes, --loop and --pause and
// korvex-record's --adapter, from `get(word)`: the word's value, '' for one
// given without a value, null for one not given. passes N ends the drips
// after pass N with a keystroke of the PC's own; loop plays again and again
// (loop=0 or loop=false: no loop play); pause S is the credits' time between
// two runs; adapter NAME the display card. A value that is no such number
// (or card) is not given; the driver holds the defaults.
function playSettings(get) {
  const wholeNumber = (text, max) => (/^[0-9]+$/.test(text || '') && Number(text) <= max ? Number(text) : null);
  const seconds = (text, max) => (/^[0-9]+(\.[0-9]+)?$/.test(text || '') && Number(text) <= max ? Number(text) : null);
  const loop = get('loop') !== null && !/^(0|false)$/i.test(get('loop'));
  const pauseSeconds = seconds(get('pause'), @KORVEX_MAX_PAUSE_SECONDS@);
  const adapterName = get('adapter');
  return {
    passes: wholeNumber(get('passes'), @KORVEX_MAX_PASSES@) || 0,
    loop,
    pauseMs: pauseSeconds === null ? -1 : pauseSeconds * 1000,
    adapter: adapterName !== null && Object.hasOwn(kAdapters, adapterName) ? kAdapters[adapterName] : kAdapters.vga,
  };
}

// Ctrl+Break arrives as Pause (or Cancel) with Ctrl held; Ctrl+C is the
// same, as DOS takes it.
function isCtrlBreak(event) {
  if (!event.ctrlKey) return false;
  if (event.code === 'Pause' || event.key === 'Pause' || event.key === 'Cancel') return true;
  const letter = /^[a-z]$/i.test(event.key);
  return !event.altKey && !event.metaKey && !event.shiftKey &&
         (letter ? event.key.toLowerCase() === 'c' : event.code === 'KeyC');
}

// The browser's reason: Emscripten's abort wraps it as "Aborted(REASON).
// Build with -s ASSERTIONS=1 for more info.", a hint for whoever built it.
function failureReason(error) {
  const text = String(error && error.message ? error.message : error);
  return text.replace(/^Aborted\(([\s\S]*)\)\. Build with [\s\S]*$/, '$1');
}

// The screen. The module keeps the picture as colour slots (each pixel its
// attribute's foreground or background) and a table of their colours; with
// WebGL2 the slots changed and, when it changed, the table go to textures and
// the colours are looked up as the screen is drawn, so a fade step uploads
// 2 KB. Without WebGL2 the module looks them up into RGBA for a 2D canvas
// (a fade step is then a whole frame).
// WebGL drawn on the processor (Chromium's SwiftShader, Mesa's llvmpipe, as
// browsers without a usable GPU have) costs more than the 2D canvas, whose
// copies into the page are all it needs: such a WebGL is not used.
// Chromium names the renderer in WEBGL_debug_renderer_info alone (its
// RENDERER is "WebKit WebGL"); Firefox in RENDERER too, as "llvmpipe, or
// similar", and there alone when its debug renderer info is turned off.
function softwareGl(gl) {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const renderer = `${info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : ''} ${gl.getParameter(gl.RENDERER)}`;
  return /SwiftShader|llvmpipe|softpipe|Software/i.test(renderer);
}
function webgl2Screen(canvas, player) {
  // A probe first: the canvas keeps the first kind of context it is given.
  const probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) return null;
  const software = softwareGl(probe);
  probe.getExtension('WEBGL_lose_context')?.loseContext();
  if (software) return null;
  const gl = canvas.getContext('webgl2', { alpha: false, antialias: false, depth: false, stencil: false,
                                           preserveDrawingBuffer: true });
  if (!gl) return null;
  const shader = (type, text) => {
    const made = gl.createShader(type);
    gl.shaderSource(made, text);
    gl.compileShader(made);
    return made;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, `#version 300 es
    void main() {
      // Two triangles over the whole canvas.
      vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
      gl_Position = vec4(corner, 0.0, 1.0);
    }`));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `#version 300 es
    precision highp float;
    precision highp usampler2D;
    uniform usampler2D slots;
    uniform sampler2D colours;
    out vec4 colour;
    void main() {
      // Scan line 0 is the top; the canvas counts from the bottom.
      ivec2 at = ivec2(gl_FragCoord.xy);
      at.y = textureSize(slots, 0).y - 1 - at.y;
      colour = texelFetch(colours, ivec2(int(texelFetch(slots, at, 0).r), 0), 0);
    }`));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  gl.useProgram(program);
  const texture = (unit, format, width, height) => {
    const made = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, made);
    gl.texStorage2D(gl.TEXTURE_2D, 1, format, width, height);
    for (const parameter of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, parameter, gl.NEAREST);
    return made;
  };
  // The slots' texture is the picture's size, made again for another card's.
  let slots = null;
  const sized = () => {
    if (slots !== null) gl.deleteTexture(slots);
    slots = texture(0, gl.R16UI, canvas.width, canvas.height);
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.pixelStorei(gl.UNPACK_ROW_LENGTH, canvas.width);
  };
  sized();
  const colours = texture(1, gl.RGBA8, kColourSlots, 1);
  gl.uniform1i(gl.getUniformLocation(program, 'slots'), 0);
  gl.uniform1i(gl.getUniformLocation(program, 'colours'), 1);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 2);
  return {
    kind: 'webgl2',
    sized,
    draw(changed) {
      const intro = player.intro;
      if (changed & kSlotsChanged) {
        gl.activeTexture(gl.TEXTURE0);
        gl.bindTexture(gl.TEXTURE_2D, slots);
        const all = new Uint16Array(intro.HEAPU8.buffer, intro._korvex_slots(), canvas.width * canvas.height);
        forEachChange(intro, intro._korvex_changed_rects(), (left, top, right, bottom) => {
          gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, left);
          gl.pixelStorei(gl.UNPACK_SKIP_ROWS, top);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, left, top, right - left, bottom - top, gl.RED_INTEGER, gl.UNSIGNED_SHORT, all);
        });
      }
      if (changed & kColoursChanged) {
        gl.activeTexture(gl.TEXTURE1);
        gl.bindTexture(gl.TEXTURE_2D, colours);
        gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, 0);
        gl.pixelStorei(gl.UNPACK_SKIP_ROWS, 0);
        gl.pixelStorei(gl.UNPACK_ROW_LENGTH, 0);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, kColourSlots, 1, gl.RGBA, gl.UNSIGNED_BYTE,
                         new Uint8Array(intro.HEAPU8.buffer, intro._korvex_colours(), kColourSlots * 4));
        gl.pixelStorei(gl.UNPACK_ROW_LENGTH, canvas.width);
      }
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
}
function canvas2dScreen(canvas, player) {
  const context = canvas.getContext('2d', { alpha: false });
  return {
    kind: '2d',
    sized() {},
    draw(changed) {
      const intro = player.intro;
      const put = (left, top, right, bottom) => {
        const view = new Uint8ClampedArray(intro.HEAPU8.buffer, intro._korvex_rgba(left, top, right, bottom),
                                           canvas.width * canvas.height * 4);
        context.putImageData(new ImageData(view, canvas.width, canvas.height), 0, 0, left, top, right - left, bottom - top);
      };
      // New colours change every pixel.
      if (changed & kColoursChanged) {
        put(0, 0, canvas.width, canvas.height);
      } else {
        forEachChange(intro, intro._korvex_changed_rects(), put);
      }
    },
  };
}
// The module's rectangles of changed pixels, one a row of cells.
function forEachChange(intro, rects, visit) {
  const numbers = new Int32Array(intro.HEAPU8.buffer, rects, kRows * 4);
  for (let row = 0; row < kRows; ++row) {
    const [left, top, right, bottom] = numbers.subarray(row * 4, row * 4 + 4);
    if (right > left) visit(left, top, right, bottom);
  }
}

// A canvas, and the instance of the module that plays into it once it has
// loaded (attach). `events` hears of runBegan(adapter), runEnded(exitCode) and
// frame() (after each animation frame). The drawing loop runs at every
// animation frame while the intro runs; once it has ended, it sleeps until
// the cursor or blinking next turns.
class KorvexPlayer {
  constructor(canvas, events) {
    this.intro = null;
    this.canvas = canvas;
    this.events = events;
    this.playing = false;
    this.hidden = false;
    this.frameRequest = null;
    this.drawTimer = null;
    this.screen = webgl2Screen(canvas, this) || canvas2dScreen(canvas, this);
    this.drawFrame = () => this.frame();
  }

  attach(intro) {
    this.intro = intro;
    intro.korvexRunBegan = (adapterIndex) => {
      const adapter = Object.values(kAdapters).find((card) => card.index === adapterIndex);
      this.size(adapter);
      this.wakeDrawing();
      this.events.runBegan(adapter);
    };
    intro.korvexRunEnded = (exitCode) => this.events.runEnded(exitCode);
    intro._korvex_set_hidden(this.hidden ? 1 : 0);
  }

  // The canvas at the card's picture's size.
  size(adapter) {
    if (this.canvas.width === adapter.width && this.canvas.height === adapter.height) return;
    this.canvas.width = adapter.width;
    this.canvas.height = adapter.height;
    this.screen.sized();
  }

  // The settings of the runs that begin from now on.
  configure(settings) {
    this.intro._korvex_set_options(settings.passes, settings.loop ? 1 : 0, settings.pauseMs);
    this.intro._korvex_set_adapter(settings.adapter.index);
  }

  // Plays until the play ends; resolves to its exit code. `typedAhead`
  // keys came before it; `atOnce`: no wait is waited for (the final screen
  // at once).
  async play(typedAhead = 0, { atOnce = false } = {}) {
    this.playing = true;
    this.startDrawing();
    try {
      return await this.intro.ccall('korvex_play', 'number', ['number', 'number'], [typedAhead, atOnce ? 1 : 0],
                                    { async: true });
    } finally {
      this.playing = false;
    }
  }

  // A running intro waiting for the page catches up with the present.
  wake() {
    if (this.intro.korvexWake) this.intro.korvexWake();
  }

  key() {
    this.intro._korvex_key();
    this.wake();
  }

  // The intro's time when it arrived, in milliseconds, or -1 when no intro
  // was running to take it.
  ctrlBreak() {
    const atMs = this.intro._korvex_ctrl_break();
    this.wake();
    return atMs;
  }

  // Ends the play at once: the run with the normal exit code.
  stop() {
    this.intro._korvex_stop();
    this.wake();
  }

  // Hidden, the intro's time stands still and nothing is drawn.
  setHidden(hidden) {
    this.hidden = hidden;
    if (this.intro === null) return;
    this.intro._korvex_set_hidden(hidden ? 1 : 0);
    if (hidden) {
      this.stopDrawing();
    } else {
      this.startDrawing();
    }
  }

  frame() {
    this.frameRequest = null;
    this.wake();
    // Zero when nothing on the screen has changed since the last frame drawn.
    const changed = this.intro._korvex_draw();
    if (changed !== 0) this.screen.draw(changed);
    this.events.frame();
    if (this.hidden) return;
    const idleMs = this.intro._korvex_idle_ms();
    if (idleMs < 0) {
      this.frameRequest = requestAnimationFrame(this.drawFrame);
    } else {
      this.drawTimer = setTimeout(() => {
        this.drawTimer = null;
        this.frameRequest = requestAnimationFrame(this.drawFrame);
      }, idleMs + kTurnTimerLateMs);
    }
  }

  startDrawing() {
    if (this.intro !== null && !this.hidden && this.frameRequest === null && this.drawTimer === null) {
      this.frameRequest = requestAnimationFrame(this.drawFrame);
    }
  }

  // A new run draws from its first frame.
  wakeDrawing() {
    if (this.drawTimer === null) return;
    clearTimeout(this.drawTimer);
    this.drawTimer = null;
    this.startDrawing();
  }

  stopDrawing() {
    if (this.frameRequest !== null) cancelAnimationFrame(this.frameRequest);
    if (this.drawTimer !== null) clearTimeout(this.drawTimer);
    this.frameRequest = null;
    this.drawTimer = null;
  }
}
