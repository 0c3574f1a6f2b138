import { AlertCircle } from "lucide-react";
import { useRef, type CSSProperties } from "react";

export interface ToastAction {
  label: string;
  run(): void;
}

/** A message that confirms what was done, or one that says something failed. */
export type ToastKind = "done" | "failed";

/** How long each kind stays: a failure must stay long enough to be read, an undo long enough to be used. */
export const TOAST_MS = { done: 2400, failed: 6000, undo: 6000 } as const;

/** One message of a view: its text, its kind and an optional follow-up button such as "Desfazer". */
export interface ToastMessage {
  text: string;
  kind: ToastKind;
  action?: ToastAction;
}

interface ToastProps {
  text: string;
  kind?: ToastKind;
  /** A button after the text, such as "Desfazer". */
  action?: ToastAction;
  /** Drawn where the view reserves room for it, rather than floating over the page. */
  inline?: boolean;
  /** Where a floating toast stands (fixed position classes). */
  className?: string;
  style?: CSSProperties;
  /** Told whether the pointer or the focus is on the toast: a toast being used must not go away. */
  onHold?(held: boolean): void;
}

const LOOKS: Record<ToastKind, string> = {
  done: "bg-emerald-500 text-neutral-950",
  failed: "bg-rose-600 text-white",
};

/**
 * The short message shown after an action. A confirmation is green, "✓ " and its text, announced
 * politely; a failure is rose with an alert sign and no check mark, announced at once.
 */
export function Toast({ text, kind = "done", action, inline = false, className = "", style, onHold }: ToastProps) {
  const on = useRef({ pointer: false, focus: false });
  const mark = (part: "pointer" | "focus", now: boolean) => {
    on.current[part] = now;
    onHold?.(on.current.pointer || on.current.focus);
  };
  return (
    <div
      role={kind === "failed" ? "alert" : "status"}
      data-kind={kind}
      style={style}
      onPointerEnter={() => mark("pointer", true)}
      onPointerLeave={() => mark("pointer", false)}
      onFocus={() => mark("focus", true)}
      onBlur={(event) => mark("focus", event.currentTarget.contains(event.relatedTarget))}
      className={`${inline ? "" : "fixed z-50 whitespace-nowrap"} flex items-center gap-2 rounded-xl px-4 py-2 text-xs font-bold shadow-xl ${LOOKS[kind]} ${className}`}
    >
      {kind === "failed" ? (
        <>
          <AlertCircle size={14} aria-hidden="true" className="shrink-0" />
          <span className="min-w-0">{text}</span>
        </>
      ) : (
        <span className="min-w-0">✓ {text}</span>
      )}
      {action && (
        <button
          type="button"
          onClick={action.run}
          className="shrink-0 rounded-lg bg-neutral-950/15 px-2 py-0.5 underline underline-offset-2 hover:bg-neutral-950/25"
        >
          {action.label}
        </button>
      )}
    </div>
  );
}
