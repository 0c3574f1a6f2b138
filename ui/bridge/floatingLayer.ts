// The floating layers of a window (widget popovers, menus, the bar's overflow): one open at a
// time. Opening a layer closes every other one except those it was opened from (a widget inside
// the bar's overflow keeps the overflow open); a press outside a layer, or Escape, closes it.
import { createContext, createElement, useContext, useEffect, useId, useRef, useState, type Dispatch, type ReactNode, type SetStateAction } from "react";
import { create } from "zustand";

interface OpenLayer {
  id: string;
  /** Closed by Escape from here; a layer that handles Escape itself says false. */
  escape: boolean;
  close: () => void;
}

/** The open layers, each opened from within the one before it: the last one is on top. */
export const useLayerStack = create<{ stack: OpenLayer[] }>(() => ({ stack: [] }));

/** The layer that the drawing component lies in, so the layers it opens keep that one open. */
const EnclosingLayer = createContext<string | null>(null);

/** The attribute that marks every part of a layer (its trigger too): presses there are inside. */
const MARK = "data-floating-layer";
export type LayerMarks = { [MARK]: string };

function closeFrom(index: number) {
  const { stack } = useLayerStack.getState();
  if (index >= stack.length) return;
  useLayerStack.setState({ stack: stack.slice(0, index) });
  for (const layer of stack.slice(index).reverse()) layer.close();
}

function openLayer(layer: OpenLayer, enclosing: string | null) {
  const { stack } = useLayerStack.getState();
  const at = stack.findIndex((open) => open.id === layer.id);
  if (at >= 0) {
    useLayerStack.setState({ stack: stack.map((open, index) => (index === at ? layer : open)) });
    return;
  }
  closeFrom(enclosing === null ? 0 : stack.findIndex((open) => open.id === enclosing) + 1);
  useLayerStack.setState({ stack: [...useLayerStack.getState().stack, layer] });
  listen();
}

/** A layer that closed by itself takes the layers opened from it along. */
function releaseLayer(id: string) {
  const { stack } = useLayerStack.getState();
  const at = stack.findIndex((open) => open.id === id);
  if (at < 0) return;
  closeFrom(at + 1);
  useLayerStack.setState({ stack: useLayerStack.getState().stack.filter((open) => open.id !== id) });
}

/** A press closes every layer above the deepest one it lies in (all of them when outside all). */
function onPress(event: MouseEvent) {
  const { stack } = useLayerStack.getState();
  let deepest = -1;
  for (let node = event.target instanceof Element ? event.target.closest(`[${MARK}]`) : null; node; node = node.parentElement?.closest(`[${MARK}]`) ?? null) {
    deepest = Math.max(deepest, stack.findIndex((open) => open.id === node!.getAttribute(MARK)));
  }
  closeFrom(deepest + 1);
}

function onKeyDown(event: KeyboardEvent) {
  const top = useLayerStack.getState().stack.at(-1);
  if (event.key !== "Escape" || !top?.escape || event.defaultPrevented) return;
  event.preventDefault();
  closeFrom(useLayerStack.getState().stack.length - 1);
}

let listening = false;
function listen() {
  if (listening) return;
  listening = true;
  window.addEventListener("mousedown", onPress, true);
  window.addEventListener("keydown", onKeyDown);
  const stop = useLayerStack.subscribe(({ stack }) => {
    if (stack.length > 0) return;
    window.removeEventListener("mousedown", onPress, true);
    window.removeEventListener("keydown", onKeyDown);
    stop();
    listening = false;
  });
}

/**
 * Makes a layer whose open state is kept elsewhere one of the window's floating layers: while
 * `open`, `onClose` is called when another layer opens, on a press outside the parts that carry
 * the returned marks, and on Escape (unless `escape` is false).
 */
export function useLayer(open: boolean, onClose: () => void, { escape = true }: { escape?: boolean } = {}): LayerMarks {
  const id = useId();
  const enclosing = useContext(EnclosingLayer);
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    if (!open) return;
    openLayer({ id, escape, close: () => close.current() }, enclosing);
    return () => releaseLayer(id);
  }, [open, id, enclosing, escape]);
  return { [MARK]: id };
}

/** A floating layer with its own open state, used like a boolean state; the marks go on its parts. */
export function useFloatingLayer(): [boolean, Dispatch<SetStateAction<boolean>>, LayerMarks] {
  const [open, setOpen] = useState(false);
  const marks = useLayer(open, () => setOpen(false));
  return [open, setOpen, marks];
}

/** Draws `children` as the content of the layer that carries `marks`. */
export function InsideLayer({ marks, children }: { marks: LayerMarks; children: ReactNode }) {
  return createElement(EnclosingLayer.Provider, { value: marks[MARK] }, children);
}

/** True while no floating layer lies above the one the component is drawn in (hover cards yield). */
export function useNoLayerAbove(): boolean {
  const enclosing = useContext(EnclosingLayer);
  return useLayerStack((state) => (state.stack.at(-1)?.id ?? null) === enclosing);
}
