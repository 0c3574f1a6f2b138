import type { CSSProperties } from "react";

export interface ToastAction {
  label: string;
  run(): void;
}

interface ToastProps {
  text: string;
  /** A button after the text, such as "Desfazer". */
  action?: ToastAction;
  /** Where the toast stands (fixed position classes). */
  className?: string;
  style?: CSSProperties;
}

/** The short confirmation shown after an action, with an optional button that follows it up. */
export function Toast({ text, action, className = "", style }: ToastProps) {
  return (
    <div
      role="status"
      style={style}
      className={`fixed z-50 flex items-center gap-3 whitespace-nowrap rounded-xl bg-emerald-500 px-4 py-2 text-xs font-bold text-neutral-950 shadow-xl ${className}`}
    >
      <span>✓ {text}</span>
      {action && (
        <button
          type="button"
          onClick={action.run}
          className="rounded-lg bg-neutral-950/15 px-2 py-0.5 underline underline-offset-2 hover:bg-neutral-950/25"
        >
          {action.label}
        </button>
      )}
    </div>
  );
}
