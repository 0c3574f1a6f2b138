// The Linux side of the WebView2 runtime double (tests/windows/webview2_runtime): the double's
// WebView2Loader.dll, loaded by the dock under Wine, connects to this driver over 127.0.0.1 and
// each web view it makes is a page of Debian's chromium here. Requests of the private origin are
// answered by the host's WebResourceRequested handler through the double; navigations ask the
// host's NavigationStarting; `window.chrome.webview` carries messages both ways; bounds,
// visibility, focus and settings are recorded so that a test can ask what the dock shows. Faults
// a test must see (a private-origin request left without a response, a security policy
// violation, a window the host let the browser open) are collected in `faults`. A view made for
// visual hosting (a composition controller) records its root visual, and the mouse input the
// host sends it is played on its page as real input (Chromium's own input events, through the
// DevTools protocol). So are the OLE drags the host hands on to it: a file dropped from another
// program arrives as the page's drop with the file's name and bytes. The page's own drags are
// intercepted in Chromium and run as OLE drags in the double (drag_drop.cpp), so that an in-page
// drag and drop too reaches the page only through the host's drop target.
import { chromium, type Browser, type BrowserContext, type CDPSession, type Page, type Route } from "@playwright/test";
import { mkdtempSync, writeFileSync } from "node:fs";
import { createServer, type Server, type Socket } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

const ORIGIN = "https://quorin.localhost/";

// The mouse input kinds (COREWEBVIEW2_MOUSE_EVENT_KIND, the mouse messages' numbers) that press or
// release a button; double clicks press it a second time.
const BUTTONS: Record<number, { button: "left" | "right" | "middle"; down: boolean; clickCount?: number }> = {
  513: { button: "left", down: true },
  514: { button: "left", down: false },
  515: { button: "left", down: true, clickCount: 2 },
  516: { button: "right", down: true },
  517: { button: "right", down: false },
  518: { button: "right", down: true, clickCount: 2 },
  519: { button: "middle", down: true },
  520: { button: "middle", down: false },
  521: { button: "middle", down: true, clickCount: 2 },
};
const MOVE = 512;
const WHEEL = 522;
const HORIZONTAL_WHEEL = 526;

// The MK_ bits of the mouse input's keys and their DevTools protocol counterparts.
const HELD_BUTTONS: [number, number, "left" | "right" | "middle" | "back" | "forward"][] = [
  [0x1, 1, "left"],
  [0x2, 2, "right"],
  [0x10, 4, "middle"],
  [0x20, 8, "back"],
  [0x40, 16, "forward"],
];
const HELD_KEYS: [number, number][] = [
  [0x8, 2], // MK_CONTROL: Ctrl
  [0x4, 8], // MK_SHIFT: Shift
];
/** The protocol's modifiers of the keys held; a drag's keys also say Alt (MK_ALT, an X button's bit for the mouse). */
function modifiersOf(keys: number, drag = false): number {
  const held = HELD_KEYS.reduce((sum, [mk, modifier]) => (keys & mk ? sum | modifier : sum), 0);
  return drag && keys & 0x20 ? held | 1 : held;
}

// DROPEFFECT (copy 1, move 2, link 4) and the protocol's drag operations (copy 1, link 2, move 16).
const EFFECTS: [number, number][] = [
  [1, 1],
  [2, 16],
  [4, 2],
];
const toOperations = (effects: number) => EFFECTS.reduce((sum, [effect, operation]) => (effects & effect ? sum | operation : sum), 0);
const toEffects = (operations: number) => EFFECTS.reduce((sum, [effect, operation]) => (operations & operation ? sum | effect : sum), 0);

/** The protocol's DragData. */
interface DragData {
  items: { mimeType: string; data: string }[];
  files?: string[];
  dragOperationsMask: number;
}

export interface DoubleView {
  id: number;
  parent: number;
  /** How the host asked for it: a child window of the runtime's, or a visual it composes. */
  hosting: "windowed" | "visual";
  /** The host gave the (visual) view its root visual. */
  rootVisual: boolean;
  /** The kinds (mouse message numbers) of the mouse input the host sent, in order. */
  mouse: number[];
  /**
   * The OLE drag calls the host handed on ("enter", "over", "leave", "drop") and the page's own
   * drags ("page-start", "page-end"), in order.
   */
  drags: string[];
  /** What the drag over the page carries, from its DragEnter on. */
  dragData: DragData | null;
  /** The page's own drag running as an OLE drag, by the driver's number. */
  pageDrag: number | null;
  /** The click count of the last button pressed. */
  clickCount: number;
  page: Page;
  cdp: CDPSession;
  bounds: [number, number, number, number] | null;
  visible: boolean;
  closed: boolean;
  focused: number;
  /** The background the web view started with (ARGB), before the host set its own. */
  startBackground: number;
  background: number;
  settings: Record<string, boolean>;
  /** Addresses of the documents it loaded, in order. */
  documents: string[];
  /** Addresses the host's NavigationStarting cancelled. */
  cancelled: string[];
  /** Addresses whose navigation the double failed. */
  failed: string[];
  /** What became of the downloads the page started ("cancelled" or "saved"), in order. */
  downloads: string[];
  /** The answers to the permissions the page asked for ("granted", "denied", "default"), in order. */
  permissions: string[];
  /** New windows the page asked for, and whether the host handled them. */
  newWindows: { uri: string; handled: boolean }[];
  /** The commands the page sent to the host, in order. */
  commands: string[];
  /** Navigations still to fail as if the network had failed. */
  failingNavigations: number;
  /** Its renderer stopped answering: its page sends and receives nothing until the view is made anew. */
  hung: boolean;
  /** The last navigation was cancelled by the host. */
  lastCancelled: boolean;
  committing: boolean;
  ready: Promise<void>;
  queue: Promise<unknown>;
}

type Message = Record<string, unknown> & { op: string };

// The page side of `chrome.webview`: messages to the host go through the driver's binding, the
// host's messages arrive as `message` events. Violations of the page's policy are faults.
const PAGE_SCRIPT = `(() => {
  const target = new EventTarget();
  const port = {
    postMessage(message) {
      const json = JSON.stringify(message);
      if (json === undefined) throw new TypeError("the message cannot be serialised");
      window.__qdWebViewPost(json);
    },
    addEventListener: (type, listener, options) => target.addEventListener(type, listener, options),
    removeEventListener: (type, listener, options) => target.removeEventListener(type, listener, options),
  };
  Object.defineProperty(window, "__qdWebViewDeliver", {
    value: (json) => {
      const event = new MessageEvent("message", { data: JSON.parse(json) });
      target.dispatchEvent(event);
    },
  });
  window.chrome = window.chrome || {};
  window.chrome.webview = port;
  document.addEventListener("securitypolicyviolation", (event) =>
    window.__qdWebViewFault("security policy: " + event.violatedDirective + " blocked " + event.blockedURI));
  // A new window: the runtime asks the host (NewWindowRequested) before any window opens.
  window.open = (url) => {
    window.__qdWebViewNewWindow(new URL(String(url ?? ""), location.href).href);
    return null;
  };
  // A permission: the runtime asks the host (PermissionRequested) before any prompt shows.
  if (window.Notification) {
    Notification.requestPermission = () => window.__qdWebViewPermission(4 /* notifications */);
  }
  document.addEventListener("click", (event) => {
    const link = event.target instanceof Element ? event.target.closest("a[target=_blank]") : null;
    if (!link) return;
    event.preventDefault();
    window.__qdWebViewNewWindow(link.href);
  }, true);
})();`;

export class RuntimeDouble {
  readonly views = new Map<number, DoubleView>();
  readonly faults: string[] = [];
  /** Requests for addresses outside the private origin (there is no network here). */
  readonly outside: string[] = [];
  /** How many of each new view's first navigations fail. */
  failNavigations = 0;
  /** While set, navigations and reloads wait for it (a page that is slow to come back). */
  private held: Promise<void> | null = null;
  private socket: Socket | null = null;
  private nextAsk = 1;
  private nextDrag = 1;
  private readonly pageDrags = new Map<number, DragData>();
  private readonly asks = new Map<number, (reply: Message) => void>();
  private connected!: () => void;
  readonly connection = new Promise<void>((done) => (this.connected = done));

  private constructor(
    readonly port: number,
    private readonly server: Server,
    private readonly browser: Browser,
    private readonly context: BrowserContext,
  ) {}

  static async start(): Promise<RuntimeDouble> {
    const browser = await chromium.launch({
      executablePath: "/usr/bin/chromium",
      args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"],
    });
    const context = await browser.newContext({ serviceWorkers: "block" });
    const server = createServer();
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    const port = (server.address() as { port: number }).port;
    const double = new RuntimeDouble(port, server, browser, context);
    server.on("connection", (socket) => double.accept(socket));
    await context.addInitScript({ content: PAGE_SCRIPT });
    await context.exposeBinding("__qdWebViewPost", ({ page, frame }, json: string) => {
      const view = double.viewOf(page);
      // A hung renderer sends nothing.
      if (!view || view.hung || frame !== page.mainFrame()) return;
      // Any JSON value reaches the host as the runtime delivers it; only calls are recorded.
      const cmd = (JSON.parse(json) as { cmd?: unknown } | null)?.cmd;
      if (typeof cmd === "string") view.commands.push(cmd);
      double.send({ op: "message", view: view.id, source: frame.url(), json });
    });
    await context.exposeBinding("__qdWebViewFault", ({ page }, text: string) => {
      double.faults.push(`view ${double.viewOf(page)?.id}: ${text}`);
    });
    await context.exposeBinding("__qdWebViewNewWindow", async ({ page }, uri: string) => {
      const view = double.viewOf(page);
      if (!view) return;
      const reply = await double.ask({ op: "new-window", view: view.id, uri });
      const handled = reply.handled === true;
      view.newWindows.push({ uri, handled });
      if (!handled) double.faults.push(`view ${view.id}: the browser opened a window of its own for ${uri}`);
    });
    await context.exposeBinding("__qdWebViewPermission", async ({ page }, kind: number) => {
      const view = double.viewOf(page);
      if (!view) return "default";
      const reply = await double.ask({ op: "permission", view: view.id, uri: page.url(), kind });
      const state = ["default", "granted", "denied"][Number(reply.state)] ?? "default";
      view.permissions.push(state);
      if (state === "default") double.faults.push(`view ${view.id}: a permission prompt would show`);
      return state;
    });
    await context.route("**/*", (route) => double.route(route));
    return double;
  }

  /** The environment variables that put the dock's double in touch with this driver. */
  environment(report: string): Record<string, string> {
    return { QD_WEBVIEW2_DOUBLE_PORT: String(this.port), QD_WEBVIEW2_DOUBLE_REPORT: report };
  }

  /** The open views whose window shows them, with their bounds. */
  shown(): DoubleView[] {
    return [...this.views.values()].filter((view) => !view.closed && view.visible);
  }

  /** The view whose latest document has this path ("/index.html"), or none. */
  viewAt(path: string, query = ""): DoubleView | undefined {
    return [...this.views.values()].find((view) => {
      if (view.closed || !view.page) return false;
      const address = new URL(view.page.url());
      return address.pathname === path && address.search === query;
    });
  }

  /**
   * The renderer of a view exits (its page is gone) or stops answering (its page stays, frozen),
   * and the host hears ProcessFailed of that kind. Unresponsiveness "will run every few seconds
   * until the process becomes responsive again" (here every second); Reload does not cure it:
   * only a view made anew does.
   */
  async failRenderer(view: DoubleView, how: "exits" | "hangs" = "exits") {
    if (how === "exits") {
      await view.page.goto("about:blank");
      this.send({ op: "process-failed", kind: 1, view: view.id });
      return;
    }
    view.hung = true;
    const report = () => {
      if (view.closed) return;
      this.send({ op: "process-failed", kind: 2, view: view.id });
      setTimeout(report, 1_000);
    };
    report();
  }

  /**
   * The browser process exits: every view closes, then the environment says so, as failed (each
   * view hears ProcessFailed first) or as ended normally. `refuseEnvironment`: the HRESULT the
   * next environment creation fails with.
   */
  failBrowser({ normal = false, refuseEnvironment = 0 } = {}) {
    this.send({ op: "process-failed", kind: 0, normal, "refuse-environment": refuseEnvironment });
  }

  /** Navigations and reloads wait until the returned function is called. */
  holdLoads(): () => void {
    let release!: () => void;
    this.held = new Promise<void>((done) => (release = done));
    return () => {
      this.held = null;
      release();
    };
  }

  async stop() {
    this.socket?.destroy();
    this.server.close();
    await this.browser.close();
  }

  private accept(socket: Socket) {
    if (this.socket) {
      socket.destroy();
      return;
    }
    this.socket = socket;
    socket.setNoDelay(true);
    let pending = "";
    socket.on("data", (chunk) => {
      pending += chunk.toString("utf8");
      for (let end = pending.indexOf("\n"); end >= 0; end = pending.indexOf("\n")) {
        const line = pending.slice(0, end);
        pending = pending.slice(end + 1);
        this.receive(JSON.parse(line) as Message);
      }
    });
    socket.on("error", () => {});
    this.connected();
  }

  private send(message: Message) {
    this.socket?.write(JSON.stringify(message) + "\n");
  }

  private ask(message: Message): Promise<Message> {
    const id = this.nextAsk++;
    return new Promise((done) => {
      this.asks.set(id, done);
      this.send({ ...message, id });
    });
  }

  private viewOf(page: Page): DoubleView | undefined {
    return [...this.views.values()].find((view) => view.page === page);
  }

  private receive(message: Message) {
    if (message.op === "reply") {
      const done = this.asks.get(message.id as number);
      this.asks.delete(message.id as number);
      done?.(message);
      return;
    }
    if (message.op === "create") {
      this.create(message);
      return;
    }
    if (message.op === "page-drag-ended") {
      const view = this.views.get(message.view as number);
      if (view) view.queue = view.queue.then(() => this.endPageDrag(view, message)).catch(() => {});
      return;
    }
    const view = this.views.get(message.view as number);
    if (!view) return;
    // One view's orders run in the order the host gave them.
    view.queue = view.queue.then(() => view.ready).then(() => this.apply(view, message)).catch(() => {});
  }

  private create(message: Message) {
    const id = message.view as number;
    const view = {
      id,
      parent: message.parent as number,
      hosting: message.hosting === "visual" ? "visual" : "windowed",
      rootVisual: false,
      mouse: [],
      drags: [],
      dragData: null,
      pageDrag: null,
      clickCount: 1,
      bounds: null,
      visible: true,
      closed: false,
      focused: 0,
      startBackground: message.background as number,
      background: message.background as number,
      settings: {},
      documents: [],
      cancelled: [],
      failed: [],
      newWindows: [],
      permissions: [],
      downloads: [],
      commands: [],
      failingNavigations: this.failNavigations,
      hung: false,
      lastCancelled: false,
      committing: false,
      queue: Promise.resolve(),
    } as unknown as DoubleView;
    view.ready = this.context.newPage().then(async (page) => {
      view.page = page;
      view.cdp = await this.context.newCDPSession(page);
      if (view.hosting === "visual") await this.interceptDrags(view);
      // A new document (not a change of the same document's address) starts to load.
      page.on("framenavigated", (frame) => {
        if (frame !== page.mainFrame() || view.closed || !view.committing) return;
        view.committing = false;
        this.send({ op: "content-loading", view: id });
      });
      page.on("load", () => {
        if (!view.closed) this.send({ op: "navigation-completed", view: id, success: true });
      });
      page.on("crash", () => this.faults.push(`view ${id}: the page crashed`));
      // A download asks the host (DownloadStarting) before it goes anywhere.
      page.on("download", async (download) => {
        const reply = await this.ask({ op: "download", view: id, uri: download.url(), path: download.suggestedFilename() });
        view.downloads.push(reply.cancel === true ? "cancelled" : "saved");
        if (reply.cancel === true) await download.cancel();
        else this.faults.push(`view ${id}: a download of ${download.url()} went ahead`);
      });
    });
    this.views.set(id, view);
  }

  private async apply(view: DoubleView, message: Message) {
    switch (message.op) {
      case "navigate":
        await this.held;
        await this.load(view, () => view.page.goto(message.uri as string, { waitUntil: "commit" }));
        break;
      case "reload": {
        await this.held;
        if (view.hung) break;
        // The document the view shows, even when its renderer has gone.
        const address = view.documents.at(-1);
        await this.load(view, () =>
          address ? view.page.goto(address, { waitUntil: "commit" }) : view.page.reload({ waitUntil: "commit" }),
        );
        break;
      }
      case "post":
        if (view.hung) break;
        await view.page
          .evaluate((json) => (window as unknown as { __qdWebViewDeliver?: (json: string) => void }).__qdWebViewDeliver?.(json), message.json as string)
          .catch(() => {});
        break;
      case "bounds": {
        const rect = message.rect as [number, number, number, number];
        view.bounds = rect;
        const [width, height] = [rect[2] - rect[0], rect[3] - rect[1]];
        if (width > 0 && height > 0) await view.page.setViewportSize({ width, height });
        break;
      }
      case "visible":
        view.visible = message.value as boolean;
        break;
      case "focus":
        view.focused += 1;
        break;
      case "background":
        view.background = message.value as number;
        break;
      case "setting":
        view.settings[message.name as string] = message.value as boolean;
        break;
      case "root-visual":
        view.rootVisual = message.set as boolean;
        break;
      case "mouse":
        await this.playMouse(view, message);
        break;
      case "drag":
        await this.playDrag(view, message);
        break;
      case "close":
        view.closed = true;
        await view.page.close();
        break;
    }
  }

  /** SendMouseInput: the pointer in the view's coordinates, the wheel's turn in mouseData. */
  private async playMouse(view: DoubleView, message: Message) {
    const kind = message.kind as number;
    const [x, y, data, keys] = [message.x as number, message.y as number, message.data as number, message.keys as number];
    view.mouse.push(kind);
    if (view.hung) return;
    // While the page drags, Chromium leaves the mouse to the drag.
    if (view.pageDrag !== null) return;
    const held = HELD_BUTTONS.filter(([mk]) => keys & mk);
    const at = { x, y, modifiers: modifiersOf(keys), buttons: held.reduce((sum, [, bit]) => sum | bit, 0) };
    const button = BUTTONS[kind];
    if (kind === MOVE) {
      await view.cdp.send("Input.dispatchMouseEvent", { type: "mouseMoved", ...at, button: held[0]?.[2] ?? "none" });
    } else if (button) {
      if (button.down) view.clickCount = button.clickCount ?? 1;
      await view.cdp.send("Input.dispatchMouseEvent", {
        type: button.down ? "mousePressed" : "mouseReleased",
        ...at,
        button: button.button,
        clickCount: view.clickCount,
      });
    } else if (kind === WHEEL || kind === HORIZONTAL_WHEEL) {
      // Forward, away from the user, scrolls up.
      const [deltaX, deltaY] = kind === WHEEL ? [0, -data] : [data, 0];
      await view.cdp.send("Input.dispatchMouseEvent", { type: "mouseWheel", ...at, deltaX, deltaY });
    }
    // The pointer leaving and the X buttons have no counterpart here: they are only recorded.
  }

  /** A drag the page starts is intercepted and handed to the double, which runs it through OLE. */
  private async interceptDrags(view: DoubleView) {
    await view.cdp.send("Input.setInterceptDrags", { enabled: true });
    view.cdp.on("Input.dragIntercepted", ({ data }) => {
      const id = this.nextDrag++;
      this.pageDrags.set(id, data as DragData);
      view.pageDrag = id;
      view.drags.push("page-start");
      this.send({ op: "page-drag", view: view.id, id, allowed: toEffects((data as DragData).dragOperationsMask) });
    });
  }

  /** A call of ICoreWebView2CompositionController3, played on the page as Chromium's own drag events. */
  private async playDrag(view: DoubleView, message: Message) {
    const kind = message.kind as string;
    view.drags.push(kind);
    if (kind === "enter") view.dragData = this.dragDataOf(message);
    const data = view.dragData;
    if (!data) return;
    const at = { x: message.x as number, y: message.y as number, modifiers: modifiersOf(message.keys as number, true) };
    const send = (type: string) => view.cdp.send("Input.dispatchDragEvent", { type, ...at, data } as never);
    if (kind === "enter") {
      await send("dragEnter");
      await send("dragOver");
    } else if (kind === "over") {
      await send("dragOver");
    } else if (kind === "drop") {
      await send("drop");
      view.dragData = null;
    } else {
      await send("dragCancel");
      view.dragData = null;
    }
  }

  /** What a DragEnter carries: the page's own drag, or files and text of another program. */
  private dragDataOf(message: Message): DragData {
    const page = this.pageDrags.get(message.page as number);
    if (page) return page;
    const items = typeof message.text === "string" ? [{ mimeType: "text/plain", data: message.text }] : [];
    const files = ((message.files as { name: string; data: string }[] | undefined) ?? []).map((file) => {
      const path = join(mkdtempSync(join(tmpdir(), "qd-drop-")), file.name);
      writeFileSync(path, Buffer.from(file.data, "base64"));
      return path;
    });
    return { items, files, dragOperationsMask: toOperations(message.allowed as number) };
  }

  /** The OLE drag of the page's own drag is over: dropped nowhere, Chromium's drag ends too. */
  private async endPageDrag(view: DoubleView, message: Message) {
    view.drags.push("page-end");
    this.pageDrags.delete(message.id as number);
    if (view.pageDrag === message.id) view.pageDrag = null;
    if (!message.dropped && !view.closed) {
      await view.cdp.send("Input.dispatchDragEvent", { type: "dragCancel", x: 0, y: 0, data: { items: [], dragOperationsMask: 0 } }).catch(() => {});
    }
  }

  private async load(view: DoubleView, navigation: () => Promise<unknown>) {
    try {
      await navigation();
    } catch {
      if (!view.closed) {
        this.send({ op: "navigation-completed", view: view.id, success: false, cancelled: view.lastCancelled });
      }
    }
  }

  private async route(route: Route) {
    const request = route.request();
    const page = request.frame().page();
    const view = this.viewOf(page);
    const url = request.url();
    if (!view || view.closed) return route.abort("aborted");
    if (request.isNavigationRequest() && request.frame() === page.mainFrame()) {
      const reply = await this.ask({ op: "navigation-starting", view: view.id, uri: url, user: false });
      view.lastCancelled = reply.cancel === true || reply.closed === true;
      if (view.lastCancelled) {
        view.cancelled.push(url);
        return route.abort("aborted");
      }
      if (view.failingNavigations > 0) {
        view.failingNavigations -= 1;
        view.failed.push(url);
        return route.abort("connectionfailed");
      }
      view.documents.push(url);
      view.committing = true;
    }
    if (!url.startsWith(ORIGIN)) {
      this.outside.push(url);
      return route.abort("internetdisconnected");
    }
    const context = request.resourceType();
    const reply = await this.ask({ op: "request", view: view.id, uri: url, method: request.method(), context });
    if (typeof reply.status !== "number") {
      // The runtime would send it to the network.
      if (!reply.closed) this.faults.push(`view ${view.id}: no response for ${url}`);
      return route.abort("connectionrefused");
    }
    const headers: Record<string, string> = {};
    for (const line of String(reply.headers ?? "").split("\r\n")) {
      const colon = line.indexOf(":");
      if (colon > 0) headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    }
    await route.fulfill({ status: reply.status, headers, body: Buffer.from(String(reply.body ?? ""), "base64") });
  }
}
