// serde_json writing the clipboard library that bench/library_writer writes, timed the same way:
// the median of 31 batches of 20 writes, compact and pretty, in one fresh process.
use serde::{Deserialize, Serialize};
use std::time::Instant;

#[derive(Serialize, Deserialize)]
struct ClipItem {
    id: String,
    content: String,
    clip_type: String,
    pinned: bool,
    timestamp: String,
    is_sensitive: Option<bool>,
    image_preview: Option<String>,
    windows_path: Option<String>,
    wsl_path: Option<String>,
    dimensions: Option<String>,
    ocr_text: Option<String>,
    shortcut: Option<String>,
    collection_id: Option<String>,
}

#[derive(Serialize, Deserialize)]
struct ClipCollection {
    id: String,
    name: String,
    color: String,
}

#[derive(Serialize, Deserialize)]
struct ClipboardLibraryData {
    clips: Vec<ClipItem>,
    collections: Vec<ClipCollection>,
}

fn median_ns(write: impl Fn() -> String) -> f64 {
    const BATCHES: usize = 31;
    const WRITES: u32 = 20;
    let mut batches: Vec<f64> = (0..BATCHES)
        .map(|_| {
            let start = Instant::now();
            for _ in 0..WRITES {
                let text = write();
                // Read back so the text is not optimised away (Debian's rustc predates black_box).
                unsafe { std::ptr::read_volatile(&text.len()) };
            }
            start.elapsed().as_nanos() as f64 / WRITES as f64
        })
        .collect();
    batches.sort_by(|a, b| a.partial_cmp(b).unwrap());
    batches[BATCHES / 2]
}

fn main() {
    let path = std::env::args().nth(1).expect("usage: serde_peer PATH");
    let text = std::fs::read_to_string(path).expect("the library file");
    let library: ClipboardLibraryData = serde_json::from_str(&text).expect("a library");
    let compact = median_ns(|| serde_json::to_string(&library).unwrap());
    let pretty = median_ns(|| serde_json::to_string_pretty(&library).unwrap());
    println!("compact_ns {:.0} pretty_ns {:.0}", compact, pretty);
}
