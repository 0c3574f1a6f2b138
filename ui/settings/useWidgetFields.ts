import { useEffect, useRef, useState } from "react";
import { useDockStore } from "../bridge/dockStore";
import type { FieldOutcome } from "./widgetFieldRules";

export type WidgetFieldName = "account" | "city" | "minutes";

/** What is said next to a field after saving: a note on what was kept, or a refusal. */
export interface FieldMessage {
  text: string;
  refused: boolean;
}

/**
 * The texts of the three widget-settings fields. They start from the loaded configuration and
 * then change only by typing, or by saving, after which a field shows the value kept; a later
 * reload of the store leaves them as the user left them. When the back end refuses the save of a
 * field, the field shows the stored value again.
 */
export function useWidgetFields() {
  const isLoading = useDockStore((state) => state.isLoading);
  const [texts, setTexts] = useState<Record<WidgetFieldName, string>>(() => storedTexts());
  const [messages, setMessages] = useState<Partial<Record<WidgetFieldName, FieldMessage>>>({});
  // The field saved last and what it showed then.
  const lastSaved = useRef<{ field: WidgetFieldName; shown: string }>();
  const saveProblem = useDockStore((state) => state.configSaveProblem);

  useEffect(() => {
    if (!isLoading) setTexts(storedTexts());
  }, [isLoading]);
  // A refusal puts the stored value back into the field saved last, unless the user typed in it since.
  useEffect(() => {
    const saved = lastSaved.current;
    if (!saveProblem || !saved) return;
    setTexts((all) => (all[saved.field] === saved.shown ? { ...all, [saved.field]: storedTexts()[saved.field] } : all));
  }, [saveProblem]);

  return {
    texts,
    messages,
    /** Typing changes only the field, and takes back what was said about it. */
    type(field: WidgetFieldName, text: string) {
      setTexts((all) => ({ ...all, [field]: text }));
      setMessages((all) => ({ ...all, [field]: undefined }));
    },
    /**
     * Saves what the field's rule keeps and shows it in the field; a refusal saves nothing and
     * the field shows the value still kept.
     */
    save<T>(field: WidgetFieldName, outcome: FieldOutcome<T>, store: (value: T) => void) {
      if ("refusal" in outcome) {
        setTexts((all) => ({ ...all, [field]: storedTexts()[field] }));
        setMessages((all) => ({ ...all, [field]: { text: outcome.refusal, refused: true } }));
        return;
      }
      lastSaved.current = { field, shown: outcome.shown };
      store(outcome.save);
      setTexts((all) => ({ ...all, [field]: outcome.shown }));
      setMessages((all) => ({ ...all, [field]: outcome.note ? { text: outcome.note, refused: false } : undefined }));
    },
  };
}

function storedTexts(): Record<WidgetFieldName, string> {
  const { githubUsername, weatherCity, pomodoroMinutes } = useDockStore.getState();
  return { account: githubUsername, city: weatherCity, minutes: String(pomodoroMinutes) };
}

export type WidgetFields = ReturnType<typeof useWidgetFields>;
