import { lazy, Suspense, useState, type ComponentType } from "react";

/**
 * An overlay whose code is loaded the first time it opens rather than with the page. Once opened
 * it stays mounted, so it keeps its state from one opening to the next as a view loaded with the
 * page does; closed, it draws nothing, as such overlays do.
 */
export function loadOnFirstOpen<P extends { isOpen: boolean }>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  // The props pass through unchanged; the cast spares the generic a ref-attribute type.
  const Loaded = lazy(() => load().then((view) => ({ default: view }))) as unknown as ComponentType<P>;
  function OnFirstOpen(props: P) {
    const [opened, setOpened] = useState(props.isOpen);
    if (props.isOpen && !opened) setOpened(true);
    if (!opened) return null;
    return (
      <Suspense fallback={null}>
        <Loaded {...props} />
      </Suspense>
    );
  }
  return OnFirstOpen;
}
