/*
 * Turns images and sound samples into complete PNG, JPEG, MP3 and Ogg Vorbis files held in a byte
 * vector. The encoders share no state: each sets up its C library, feeds it the data, lets it
 * finish and then frees the library's objects. Failures that are checked end the program through
 * die instead of being returned. The set-up calls have to keep their order, since the libraries
 * read their parameters at a fixed point.
 */
#include "tools/assetgen/encode.h"

#include <jpeglib.h>
#include <lame/lame.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ag {

namespace {
void pngWrite(png_structp png, png_bytep data, png_size_t len) {
  // The pointer is the Bytes that encodePng handed to png_set_write_fn. libpng calls this several
  // times, and the pieces are appended in order.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
void pngFlush(png_structp) {}
[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "assetgen: %s\n", what);
  std::exit(1);
}
}  // namespace

Bytes encodePng(const Image& img, int level) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info) die("libpng could not start");
  // libpng reports errors by jumping back to this point, so it has to be set before the calls
  // below. die does not return, so nothing resumes after a failure.
  if (setjmp(png_jmpbuf(png))) die("libpng failed");
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.w()), static_cast<png_uint_32>(img.h()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> px = img.rgba8();
  for (int y = 0; y < img.h(); ++y) png_write_row(png, &px[static_cast<size_t>(y) * img.w() * 4]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes encodeJpeg(const Image& img, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  // The library allocates and grows buf with malloc, and buf and len are final after
  // jpeg_finish_compress. They are copied into out before the free below.
  jpeg_mem_dest(&c, &buf, &len);
  c.image_width = static_cast<JDIMENSION>(img.w());
  c.image_height = static_cast<JDIMENSION>(img.h());
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(img.w()) * 3);
  while (c.next_scanline < c.image_height) {
    int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < img.w(); ++x) {
      Color p = img.at(x, y);  // premultiplied: over black
      // Clamping first keeps a value slightly above 1 from wrapping round in the byte.
      // Half-transparent white is held as 0.5, so it becomes 128, a grey.
      row[x * 3 + 0] = static_cast<uint8_t>(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255));
      row[x * 3 + 1] = static_cast<uint8_t>(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255));
      row[x * 3 + 2] = static_cast<uint8_t>(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buf, buf + len);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

Bytes encodeMp3(const Pcm& pcm, int kbps) {
  lame_global_flags* gf = lame_init();
  if (!gf) die("LAME could not start");
  lame_set_in_samplerate(gf, pcm.rate);
  lame_set_out_samplerate(gf, pcm.rate);
  lame_set_num_channels(gf, pcm.channels);
  lame_set_mode(gf, pcm.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(gf, kbps);
  lame_set_VBR(gf, vbr_off);
  lame_set_quality(gf, 5);
  // No Xing/LAME info frame: the file starts with an ordinary frame sync.
  lame_set_bWriteVbrTag(gf, 0);
  if (lame_init_params(gf) < 0) die("LAME parameters rejected");
  size_t n = pcm.frames();
  std::vector<float> l(n), r(n);
  for (size_t i = 0; i < n; ++i) {
    // LAME's float interface expects the 16-bit range.
    l[i] = std::clamp(pcm.s[i * pcm.channels], -1.0f, 1.0f) * 32767.0f;
    r[i] = pcm.channels > 1 ? std::clamp(pcm.s[i * pcm.channels + 1], -1.0f, 1.0f) * 32767.0f : l[i];
  }
  // 1.25 bytes a sample plus 7200 is LAME's stated worst case for the encode call, and the extra
  // 16384 leaves room for the flush that follows. One second at 44100 gets 78709 bytes, cut to the
  // real length below.
  Bytes out(n * 5 / 4 + 7200 + 16384);
  int w = lame_encode_buffer_float(gf, l.data(), pcm.channels > 1 ? r.data() : l.data(),
                                   static_cast<int>(n), out.data(), static_cast<int>(out.size()));
  if (w < 0) die("LAME encode failed");
  int f = lame_encode_flush(gf, out.data() + w, static_cast<int>(out.size()) - w);
  if (f < 0) die("LAME flush failed");
  out.resize(static_cast<size_t>(w + f));
  lame_close(gf);
  return out;
}

Bytes encodeOgg(const Pcm& pcm, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality)) die("Vorbis setup failed");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "kwafe");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x6B776166);  // fixed serial keeps the bytes stable
  Bytes out;
  auto put = [&](const ogg_page& pg) {
    out.insert(out.end(), pg.header, pg.header + pg.header_len);
    out.insert(out.end(), pg.body, pg.body + pg.body_len);
  };
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  // Flushing forces the headers out onto pages of their own, since a Vorbis stream has to begin
  // its audio on a fresh page.
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg)) put(pg);
  size_t n = pcm.frames(), pos = 0;
  const size_t chunk = 1024;
  bool eos = false;
  while (!eos) {
    // 2500 frames go in as 1024, 1024 and 452; the next round gives 0, which tells Vorbis that the
    // input has ended and makes it release its last blocks. Empty input starts with that round.
    size_t k = std::min(chunk, n - pos);
    if (k == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(k));
      for (size_t i = 0; i < k; ++i)
        for (int c = 0; c < pcm.channels; ++c) buf[c][i] = pcm.s[(pos + i) * pcm.channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(k));
      pos += k;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg)) {
          put(pg);
          if (ogg_page_eos(&pg)) eos = true;
        }
      }
    }
    // Ends the loop when the input is used up and no page marked as last came out; without it the
    // loop would keep announcing the end.
    if (k == 0 && !eos) {
      while (ogg_stream_flush(&os, &pg)) put(pg);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace ag
