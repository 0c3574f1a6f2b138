import type { ReactNode } from "react";

export function SectionHeading({ title, text, aside }: { title: string; text?: string; aside?: ReactNode }) {
  return (
    <div className="mb-3">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="text-sm font-semibold text-white">{title}</h3>
        {aside}
      </div>
      {text && <p className="mt-1 text-xs text-white/50">{text}</p>}
    </div>
  );
}
