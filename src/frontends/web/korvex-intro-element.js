// <korvex-intro>: the intro as an element of any page, in a shadow root of
// its own. One <script type="module" src="korvex-intro-element.js"> defines
// it; korvex-intro.js and korvex-intro.wasm lie beside this file.
//
//   <korvex-intro adapter="ega" loop pause="10"></korvex-intro>
//
// Attributes (the page's query words, with their meaning and limits):
// passes, loop, pause, adapter; a change takes effect at the next run.
// Events: korvex-run when a run begins, korvex-end ({exitCode, runMs})
// when one ends; runMs is 0 for a Ctrl-Break between two runs of loop play,
// which ends it. Properties: exitCode (null before a run has ended),
// running. Method: replay().
//
// Every element on a page shares one compiled WebAssembly module, each
// with an instance of its own (its memory and its waits); the module goes
// with the last element. Out of view or in a hidden tab an element draws
// nothing and its intro's time stands still.
import createKorvexIntro from './korvex-intro.js';

@KORVEX_PLAYER_JS@

// What the element shows, in the words of its screens: the group's name and
// the credits' lines.
const kLabel = '@KORVEX_GROUP_NAME@: a DOS text-mode intro, a logo with falling drips, then the credits: ' +
               '@KORVEX_CREDITS_TEXT@';
// Keys typed before the module has loaded are kept, as many as the BIOS
// buffer holds and one more.
const kTypedAheadMax = 16;

const kStyle = `
  :host { display: inline-block; position: relative; max-width: 100%; aspect-ratio: 4 / 3; background: #000;
          vertical-align: bottom; overflow: hidden; }
  :host([hidden]) { display: none; }
  canvas { display: block; width: 100%; height: 100%; image-rendering: pixelated; touch-action: manipulation; }
  button { position: absolute; left: 50%; bottom: 8%; transform: translateX(-50%); font: 14px/1.4 monospace;
           color: #aaa; background: #000; border: 1px solid #555; padding: 2px 12px; cursor: pointer; }
  button:hover, button:focus-visible { color: #fff; border-color: #aaa; }
  p { position: absolute; inset: auto 0 0 0; margin: 0; padding: 4px; color: #aaa; font: 14px/1.4 monospace; }`;

// The compiled module while any element lives, and how many instances of it.
let compiled = null;
let instances = 0;
function compiledModule() {
  if (compiled === null) {
    compiled = fetch(new URL('./korvex-intro.wasm', import.meta.url))
      .then((response) => {
        if (!response.ok) throw new Error(`korvex-intro.wasm: HTTP ${response.status}`);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
  }
  return compiled;
}
async function newInstance() {
  const module = compiledModule();
  ++instances;
  try {
    return await createKorvexIntro({
      instantiateWasm(imports, receive) {
        module.then((made) => WebAssembly.instantiate(made, imports).then((instance) => receive(instance, made)));
        return {};
      },
    });
  } catch (error) {
    releaseInstance();
    throw error;
  }
}
function releaseInstance() {
  if (--instances === 0) compiled = null;
}

const reducedMotion = () => matchMedia('(prefers-reduced-motion: reduce)').matches;

class KorvexIntroElement extends HTMLElement {
  static get observedAttributes() {
    return ['passes', 'loop', 'pause', 'adapter'];
  }

  // For tests and the curious: how many instances of the module live, and
  // whether the compiled module is held.
  static get instances() {
    return instances;
  }
  static get moduleHeld() {
    return compiled !== null;
  }

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    root.innerHTML = `<style>${kStyle}</style><style></style><canvas></canvas>` +
                     '<button type="button" hidden>play</button><p hidden></p>';
    this.sizeStyle = root.querySelectorAll('style')[1];
    this.canvas = root.querySelector('canvas');
    this.playButton = root.querySelector('button');
    this.message = root.querySelector('p');
    this.player = null;
    this.exitCode = null;
    this.running = false;
    this.typedAhead = 0;
    this.connectedOnce = false;
    this.playButton.addEventListener('click', () => this.replay());
    this.playButton.addEventListener('pointerdown', (event) => event.stopPropagation());
    this.addEventListener('keydown', (event) => this.onKey(event));
    this.addEventListener('pointerdown', () => this.keystroke());
    this.onVisibility = () => this.seen();
  }

  settings() {
    return playSettings((word) => this.getAttribute(word));
  }

  // The element's own width unless the page gives one: the card's picture
  // on a 4:3 monitor in CSS pixels, as the page shows it.
  sizeFor(adapter) {
    this.sizeStyle.textContent = `:host { width: ${adapter.width}px; }`;
  }

  connectedCallback() {
    if (!this.hasAttribute('tabindex')) this.tabIndex = 0;
    if (!this.hasAttribute('role')) this.setAttribute('role', 'img');
    if (!this.hasAttribute('aria-label')) this.setAttribute('aria-label', kLabel);
    const settings = this.settings();
    this.sizeFor(settings.adapter);
    const player = new KorvexPlayer(this.canvas, {
      runBegan: (adapter) => this.runBegan(adapter),
      runEnded: (code) => this.runEnded(code),
      frame: () => {},
    });
    player.size(settings.adapter);
    this.player = player;
    this.dataset.drawing = player.screen.kind;
    // Unseen until the observer says otherwise.
    this.inView = false;
    this.hiddenMs = 0;
    this.hiddenSinceMs = performance.now();
    player.setHidden(true);
    this.observer = new IntersectionObserver((entries) => {
      this.inView = entries[entries.length - 1].isIntersecting;
      this.seen();
    });
    this.observer.observe(this);
    document.addEventListener('visibilitychange', this.onVisibility);
    newInstance().then((intro) => {
      if (this.player !== player) {
        // Gone before it loaded.
        releaseInstance();
        return;
      }
      player.attach(intro);
      if (reducedMotion()) {
        this.showFinalScreen();
      } else {
        this.play();
      }
    }, (error) => {
      if (this.player !== player) return;
      this.message.textContent = `The intro cannot start: ${failureReason(error)}.`;
      this.message.hidden = false;
      console.error(`korvex-intro: ${failureReason(error)}`);
    });
  }

  disconnectedCallback() {
    const player = this.player;
    this.player = null;
    this.running = false;
    this.observer.disconnect();
    document.removeEventListener('visibilitychange', this.onVisibility);
    player.stopDrawing();
    if (player.intro === null) return;
    // The play ends at once, its waits no longer waited for; the instance
    // goes with it.
    player.stop();
    player.intro.korvexRunBegan = null;
    player.intro.korvexRunEnded = null;
    releaseInstance();
  }

  attributeChangedCallback() {
    if (this.player !== null && this.player.intro !== null && !this.showingFinal) this.player.configure(this.settings());
  }

  // Seen when in view in a shown tab; unseen, nothing is drawn and the
  // intro's time stands still.
  seen() {
    if (this.player === null) return;
    const hidden = document.hidden || !this.inView;
    if (hidden === this.player.hidden) return;
    if (hidden) {
      this.hiddenSinceMs = performance.now();
    } else {
      this.hiddenMs += performance.now() - this.hiddenSinceMs;
      this.hiddenSinceMs = null;
    }
    this.player.setHidden(hidden);
  }

  hiddenTotalMs() {
    return this.hiddenMs + (this.hiddenSinceMs === null ? 0 : performance.now() - this.hiddenSinceMs);
  }

  async play() {
    const player = this.player;
    this.playButton.hidden = true;
    player.configure(this.settings());
    const typedAhead = this.typedAhead;
    this.typedAhead = 0;
    const code = await player.play(typedAhead);
    if (this.player !== player) return;
    // Loop play ended by a Ctrl-Break between two runs.
    if (code !== this.exitCode) this.dispatch('korvex-end', { exitCode: code, runMs: 0 });
    this.exitCode = code;
    if (this.replayAsked) {
      this.replayAsked = false;
      this.play();
    } else if (reducedMotion()) {
      this.playButton.hidden = false;
    }
  }

  // For a user who asks for reduced motion: the credits at once, as the
  // intro leaves them, and a control that plays it.
  async showFinalScreen() {
    const player = this.player;
    this.showingFinal = true;
    player.configure({ ...this.settings(), passes: 1, loop: false });
    await player.play(0, { atOnce: true });
    this.showingFinal = false;
    if (this.player !== player) return;
    this.playButton.hidden = false;
  }

  // Plays the intro again from its start, ending the run in progress.
  replay() {
    if (this.player === null || this.player.intro === null) return;
    if (this.player.playing) {
      this.replayAsked = true;
      this.player.stop();
    } else {
      this.play();
    }
  }

  runBegan(adapter) {
    this.sizeFor(adapter);
    if (this.showingFinal) return;
    this.running = true;
    this.exitCode = null;
    this.runStartMs = performance.now();
    this.runStartHiddenMs = this.hiddenTotalMs();
    this.dispatch('korvex-run', {});
  }

  runEnded(code) {
    if (this.showingFinal) return;
    this.running = false;
    this.exitCode = code;
    const runMs = performance.now() - this.runStartMs - (this.hiddenTotalMs() - this.runStartHiddenMs);
    this.dispatch('korvex-end', { exitCode: code, runMs });
  }

  dispatch(name, detail) {
    if (this.player !== null) this.dispatchEvent(new CustomEvent(name, { detail, bubbles: true, composed: true }));
  }

  keystroke() {
    if (this.player === null) return;
    if (this.player.intro !== null) {
      this.player.key();
    } else if (this.typedAhead < kTypedAheadMax) {
      ++this.typedAhead;
    }
  }

  onKey(event) {
    if (event.composedPath()[0] === this.playButton) return;
    if (isCtrlBreak(event)) {
      event.preventDefault();
      if (this.player !== null && this.player.intro !== null) this.player.ctrlBreak();
      return;
    }
    if (kModifiers.has(event.key)) return;
    // Browser shortcuts and Tab stay the browser's.
    if (event.ctrlKey || event.metaKey || event.altKey || /^(F5|F11|F12|Tab)$/.test(event.key)) return;
    event.preventDefault();
    this.keystroke();
  }
}

if (!customElements.get('korvex-intro')) customElements.define('korvex-intro', KorvexIntroElement);
export default KorvexIntroElement;
