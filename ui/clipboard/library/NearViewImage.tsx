import { useEffect, useRef, useState } from "react";

interface NearViewImageProps {
  src: string;
  alt: string;
  className: string;
}

/**
 * A picture that is handed to the browser only once its place comes near the visible part of its
 * list. A screenshot's data URL is a megabyte or more, and setting one costs the page several
 * milliseconds: a window that set a hundred at once would stand still for a second as it opens.
 * Until then its place is held by an empty box of the same size.
 */
export function NearViewImage({ src, alt, className }: NearViewImageProps) {
  const place = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(() => typeof IntersectionObserver === "undefined");

  useEffect(() => {
    const target = place.current;
    if (near || !target) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        setNear(true);
      },
      { rootMargin: "400px 0px" },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [near]);

  if (near) return <img src={src} alt={alt} className={className} />;
  return <div ref={place} aria-hidden="true" className={`${className} bg-white/5`} />;
}
