// The image scripts: save the clipboard's image as PNG (and print its size and data address),
// put an image file on the clipboard, and text recognition, which Wine does not have: its
// script's answer is the one of a Windows without a recognition language.

#include <objbase.h>
#include <wincodec.h>

#include <cstring>

#include "clipboard.h"
#include "double.h"
#include "platform/scripts/clipboard_images.h"

namespace qd::powershell_double {
namespace {

using windows_tests::OpenedClipboard;

template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_) p_->Release();
  }
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

struct ComApartment {
  ComApartment() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComApartment() { ::CoUninitialize(); }
};

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += two ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool is_blank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

bool names_something(const std::string& path) {
  return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The PNG encoding of `source` (any WIC pixel source) written to `stream`.
HRESULT encode_png(IWICImagingFactory* factory, IWICBitmapSource* source, IStream* stream) {
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  UINT width = 0, height = 0;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  HRESULT hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.out(), nullptr);
  if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
  if (SUCCEEDED(hr)) hr = source->GetSize(&width, &height);
  if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (SUCCEEDED(hr)) hr = frame->WriteSource(source, nullptr);
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  return hr;
}

Outcome save_clipboard_image(const Run& run) {
  if (auto refused = refuse_without_sta(run)) return *refused;
  const std::string destination = run.env("QUORIN_CLIP_DEST").value_or("");
  ComApartment apartment;
  Com<IWICImagingFactory> factory;
  Com<IWICBitmap> bitmap;
  {
    OpenedClipboard clipboard;
    if (!clipboard) return {1, "", "Requested Clipboard operation did not succeed."};
    const auto image = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    if (!image) return {2};
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(factory.out()))) ||
        FAILED(
            factory->CreateBitmapFromHBITMAP(image, nullptr, WICBitmapIgnoreAlpha, bitmap.out()))) {
      return {1, "", "The clipboard's image cannot be read."};
    }
  }
  Com<IWICFormatConverter> pixels;
  Com<IWICStream> file;
  Com<IStream> memory;
  HRESULT hr = factory->CreateFormatConverter(pixels.out());
  if (SUCCEEDED(hr)) {
    hr = pixels->Initialize(bitmap.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                            nullptr, 0.0, WICBitmapPaletteTypeCustom);
  }
  if (SUCCEEDED(hr)) hr = factory->CreateStream(file.out());
  if (SUCCEEDED(hr)) hr = file->InitializeFromFilename(wide(destination).c_str(), GENERIC_WRITE);
  if (SUCCEEDED(hr)) hr = encode_png(factory.get(), pixels.get(), file.get());
  if (SUCCEEDED(hr)) hr = ::CreateStreamOnHGlobal(nullptr, TRUE, memory.out());
  if (SUCCEEDED(hr)) hr = encode_png(factory.get(), pixels.get(), memory.get());
  HGLOBAL block = nullptr;
  if (SUCCEEDED(hr)) hr = ::GetHGlobalFromStream(memory.get(), &block);
  ULARGE_INTEGER size{};
  if (SUCCEEDED(hr)) hr = memory->Seek({}, STREAM_SEEK_END, &size);
  if (FAILED(hr)) return {1, "", "A generic error occurred in GDI+."};
  const std::string png(static_cast<const char*>(::GlobalLock(block)),
                        static_cast<std::size_t>(size.QuadPart));
  ::GlobalUnlock(block);

  UINT width = 0, height = 0;
  bitmap->GetSize(&width, &height);
  return {0, std::to_string(width) + "x" + std::to_string(height) + "|data:image/png;base64," +
                 base64(png) + "\r\n"};
}

// The image as a bottom-up 32-bit device-independent bitmap, the clipboard's CF_DIB.
HGLOBAL dib_of(IWICImagingFactory* factory, IWICBitmapSource* source) {
  Com<IWICFormatConverter> pixels;
  UINT width = 0, height = 0;
  if (FAILED(factory->CreateFormatConverter(pixels.out())) ||
      FAILED(pixels->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom)) ||
      FAILED(pixels->GetSize(&width, &height))) {
    return nullptr;
  }
  const UINT stride = width * 4;
  std::string rows(static_cast<std::size_t>(stride) * height, '\0');
  if (FAILED(pixels->CopyPixels(nullptr, stride, static_cast<UINT>(rows.size()),
                                reinterpret_cast<BYTE*>(rows.data())))) {
    return nullptr;
  }
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rows.size());
  if (!block) return nullptr;
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
  *header = {};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = static_cast<LONG>(width);
  header->biHeight = static_cast<LONG>(height);
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(rows.size());
  auto* bits = reinterpret_cast<char*>(header + 1);
  for (UINT row = 0; row < height; ++row) {
    std::memcpy(bits + static_cast<std::size_t>(height - 1 - row) * stride,
                rows.data() + static_cast<std::size_t>(row) * stride, stride);
  }
  ::GlobalUnlock(block);
  return block;
}

Outcome copy_image_file(const Run& run) {
  if (auto refused = refuse_without_sta(run)) return *refused;
  const auto path = run.env("QUORIN_IMG_PATH");
  if (is_blank(path) || !names_something(*path)) return {2};
  ComApartment apartment;
  Com<IWICImagingFactory> factory;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.out()))) ||
      FAILED(factory->CreateDecoderFromFilename(wide(*path).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out()))) {
    return {1, "", "Out of memory."};  // what Image.FromFile says of a file that is no image
  }
  HGLOBAL dib = dib_of(factory.get(), frame.get());
  if (!dib) return {1, "", "Out of memory."};
  OpenedClipboard clipboard;
  if (!clipboard) {
    ::GlobalFree(dib);
    return {1, "", "Requested Clipboard operation did not succeed."};
  }
  if (!clipboard.replace_with(CF_DIB, dib)) {
    return {1, "", "Requested Clipboard operation did not succeed."};
  }
  return {};
}

Outcome recognise_text(const Run& run) {
  const auto path = run.env("QUORIN_OCR_PATH");
  if (is_blank(path) || !names_something(*path)) {
    return {2, "", "Arquivo de imagem não encontrado"};
  }
  return {3, "", "Nenhum pacote de idioma OCR disponível no Windows"};
}

}  // namespace

std::vector<KnownScript> image_scripts() {
  return {{platform::scripts::kClipboardImageSaveScript, save_clipboard_image},
          {platform::scripts::kImageCopyScript, copy_image_file},
          {platform::scripts::kTextRecognitionScript, recognise_text}};
}

}  // namespace qd::powershell_double
