import { useState } from "react";
import { dockApi } from "../../../bridge/dockApi";
import type { AiQuota } from "../../../bridge/records";
import { useEvery } from "../common/useEvery";
import { initialQuotas } from "./initialQuotas";

/**
 * The quota list, asked at once and every 30 s (an empty answer keeps the list shown), and the
 * entry the tile shows, which moves on every 5 s while there is more than one.
 */
export function useAiQuotas() {
  const [shownQuotas, setShownQuotas] = useState<AiQuota[]>(initialQuotas);
  const [quotaRotationIndex, setQuotaRotationIndex] = useState(0);
  const count = shownQuotas.length;

  useEvery(
    30_000,
    (isCurrent) => {
      dockApi.getAIQuotas().then(
        (quotas) => {
          if (isCurrent() && Array.isArray(quotas) && quotas.length > 0) setShownQuotas(quotas);
        },
        (error) => console.error("Erro ao buscar cotas de IA:", error),
      );
    },
    { immediately: true },
  );

  // A new length restarts the rotation's timer but keeps its index.
  useEvery(count > 1 ? 5000 : null, () => setQuotaRotationIndex((index) => (index + 1) % count), { restartKey: count });

  return { shownQuotas, shownQuota: shownQuotas[quotaRotationIndex] ?? shownQuotas[0] };
}
