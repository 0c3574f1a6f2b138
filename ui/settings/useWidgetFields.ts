import { useEffect, useState } from "react";
import { useDockStore } from "../bridge/dockStore";

/**
 * The texts of the three widget-settings fields. They start from the loaded configuration and
 * then change only by typing; a later reload of the store leaves them as the user left them.
 */
export function useWidgetFields() {
  const isLoading = useDockStore((state) => state.isLoading);
  const [account, setAccount] = useState(() => useDockStore.getState().githubUsername);
  const [city, setCity] = useState(() => useDockStore.getState().weatherCity);
  const [minutes, setMinutes] = useState(() => String(useDockStore.getState().pomodoroMinutes));

  useEffect(() => {
    if (isLoading) return;
    const { githubUsername, weatherCity, pomodoroMinutes } = useDockStore.getState();
    setAccount(githubUsername);
    setCity(weatherCity);
    setMinutes(String(pomodoroMinutes));
  }, [isLoading]);

  return { account, setAccount, city, setCity, minutes, setMinutes };
}

export type WidgetFields = ReturnType<typeof useWidgetFields>;
