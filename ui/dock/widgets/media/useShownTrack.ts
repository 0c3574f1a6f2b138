import { useState } from "react";
import { dockApi } from "../../../bridge/dockApi";
import { demoMediaTrack } from "../../../bridge/fixedRecords";
import type { MediaTrackInfo } from "../../../bridge/records";
import { useAlive } from "../common/useAlive";
import { useEvery } from "../common/useEvery";

type MediaKey = "prev" | "next";

const logReadFailure = (error: unknown) => console.error("Erro ao ler mídia:", error);

/**
 * The track the system's player reports, read every 5 s (an answer without a title keeps the
 * track shown), and the three media keys. Until the first answer the demonstration track shows.
 */
export function useShownTrack() {
  const [shownTrack, setShownTrack] = useState<MediaTrackInfo>(demoMediaTrack);
  const alive = useAlive();

  useEvery(
    5000,
    (isCurrent) => {
      dockApi.getMediaTrack().then((track) => {
        if (isCurrent() && track.title) setShownTrack(track);
      }, logReadFailure);
    },
    { immediately: true },
  );

  /** Previous or next, then the player's new track at once, whatever its title. */
  const skip = async (key: MediaKey) => {
    try {
      await dockApi.sendMediaCommand(key);
      const track = await dockApi.getMediaTrack();
      if (alive.current) setShownTrack(track);
    } catch (error) {
      logReadFailure(error);
    }
  };

  /** Shows the new state at once; the track is read again at the next poll. */
  const playPause = () => {
    setShownTrack((track) => ({ ...track, is_playing: !track.is_playing }));
    void dockApi.sendMediaCommand("play_pause");
  };

  return { shownTrack, skip, playPause };
}
