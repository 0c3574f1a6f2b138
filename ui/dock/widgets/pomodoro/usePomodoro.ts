import { useEffect, useState } from "react";
import { useDockStore } from "../../../bridge/dockStore";

const DEFAULT_MINUTES = 25;

/** "25:00"; minutes keep at least two digits and may have more ("120:00"). */
export function countdownText(seconds: number): string {
  const minutes = Math.floor(seconds / 60);
  return `${String(minutes).padStart(2, "0")}:${String(seconds % 60).padStart(2, "0")}`;
}

/**
 * The focus countdown. While it does not run it shows the full configured duration, so stopping
 * it keeps no time left; a change of the setting reaches a running countdown only after it stops.
 */
export function usePomodoro() {
  const minutes = useDockStore((state) => state.pomodoroMinutes) || DEFAULT_MINUTES;
  const duration = minutes * 60;
  const [countdownRunning, setCountdownRunning] = useState(false);
  const [secondsLeft, setSecondsLeft] = useState(duration);

  useEffect(() => {
    if (!countdownRunning) return;
    const timer = setInterval(() => setSecondsLeft((seconds) => seconds - 1), 1000);
    return () => clearInterval(timer);
  }, [countdownRunning]);

  // At 0 the countdown ends by itself, silently.
  if (countdownRunning && secondsLeft <= 0) setCountdownRunning(false);

  const remainingSeconds = countdownRunning ? secondsLeft : duration;
  return {
    remainingSeconds,
    countdownRunning,
    startStop() {
      setSecondsLeft(duration);
      setCountdownRunning(!countdownRunning);
    },
    reset() {
      setCountdownRunning(false);
    },
  };
}
