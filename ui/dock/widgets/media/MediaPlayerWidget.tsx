import { Music, Pause, Play, SkipBack, SkipForward } from "lucide-react";
import type { ReactNode } from "react";
import { keepClickInside, tileClass } from "../common/tileClasses";
import { useShownTrack } from "./useShownTrack";

function MediaButton({ title, onPress, children }: { title: string; onPress: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      onClick={(event) => {
        keepClickInside(event);
        onPress();
      }}
      className="rounded-md p-1 text-white/70 hover:bg-white/10 hover:text-white"
    >
      {children}
    </button>
  );
}

/** The track now playing with previous, play/pause and next. */
export function MediaPlayerWidget() {
  const { shownTrack, skip, playPause } = useShownTrack();
  const { title, artist, is_playing, progress_percent } = shownTrack;

  return (
    <div title={`${title} - ${artist}`} className={tileClass("h-12 min-w-[210px] gap-2 px-2")}>
      <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-gradient-to-br from-pink-500 to-rose-400">
        <Music size={16} className={is_playing ? "animate-pulse" : undefined} />
      </span>
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-xs font-semibold leading-tight">{title}</span>
        <span className="truncate text-[10px] leading-tight text-white/70">{artist}</span>
        <span className="mt-1 block h-1 w-full overflow-hidden rounded-full bg-white/10">
          <span className="block h-full rounded-full bg-rose-400 transition-all duration-300" style={{ width: `${progress_percent}%` }} />
        </span>
      </span>
      <span className="flex shrink-0 items-center">
        <MediaButton title="Anterior" onPress={() => void skip("prev")}>
          <SkipBack size={12} />
        </MediaButton>
        <MediaButton title={is_playing ? "Pausar" : "Reproduzir"} onPress={playPause}>
          {is_playing ? <Pause size={14} className="text-rose-300" /> : <Play size={14} className="text-rose-300" />}
        </MediaButton>
        <MediaButton title="Próxima" onPress={() => void skip("next")}>
          <SkipForward size={12} />
        </MediaButton>
      </span>
    </div>
  );
}
