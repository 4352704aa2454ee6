// The encoders of the video module: libavformat and libavcodec behind
// VideoEncoder.
#include "host/video/video_encoder.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include "host/video/yuv.h"

namespace video {

namespace {

constexpr int kIoBufferBytes = 64 * 1024;
constexpr int kThreads = 8;

// Of the conversions measured on the intro's pictures (through H.264 at
// qp 0 and ffmpeg's decoder), full-range BT.601 came back nearest the RGB
// (the README has the figures).
constexpr YuvCoding kCoding{0.299, 0.114, true};

struct CodecChoice {
  const char* encoder;
  AVPixelFormat pixelFormat;
  std::vector<std::pair<const char*, const char*>> options;  // the encoder's own
};

// Lossless RGB for the master; for the 4:2:0 files the quality and speed
// measured on the intro's picture (see the README).
CodecChoice ChoiceFor(Container container) {
  switch (container) {
    case Container::kMatroska:
      return {"libx264rgb", AV_PIX_FMT_RGB24, {{"qp", "0"}, {"preset", "ultrafast"}}};
    case Container::kMp4:
      return {"libx264", AV_PIX_FMT_YUV420P, {{"preset", "ultrafast"}, {"crf", "18"}}};
    case Container::kWebm:
      return {"libvpx-vp9",
              AV_PIX_FMT_YUV420P,
              {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "30"}}};
  }
  return {};
}

const char* MuxerFor(Container container) {
  switch (container) {
    case Container::kMatroska: return "matroska";
    case Container::kMp4: return "mp4";
    case Container::kWebm: return "webm";
  }
  return nullptr;
}

std::string Describe(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

// A second view of the file for reading back what was written (the MP4
// muxer moves its index to the front that way), at a position of its own.
struct ReadBack {
  VideoSink* file;
  std::int64_t position = 0;
};

int ReadPacket(void* opaque, std::uint8_t* data, int size) {
  auto* back = static_cast<ReadBack*>(opaque);
  const std::int64_t count = back->file->ReadAt(back->position, reinterpret_cast<char*>(data), static_cast<std::size_t>(size));
  if (count < 0) return AVERROR(EIO);
  if (count == 0) return AVERROR_EOF;
  back->position += count;
  return static_cast<int>(count);
}

std::int64_t SeekReadBack(void* opaque, std::int64_t offset, int whence) {
  auto* back = static_cast<ReadBack*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return -1;  // not needed for reading back
  if (whence == SEEK_CUR) offset += back->position;
  if (whence == SEEK_END) return -1;
  back->position = offset;
  return offset;
}

int WritePacket(void* opaque, std::uint8_t* data, int size) {
  static_cast<VideoSink*>(opaque)->Write(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  return size;
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<VideoSink*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) {
    const std::int64_t here = file->Seek(0, SEEK_CUR);
    const std::int64_t size = file->Seek(0, SEEK_END);
    file->Seek(here, SEEK_SET);
    return size;
  }
  return file->Seek(offset, whence);
}

struct Codec {
  VideoSettings settings;
  VideoSink& file;
  YuvConverter yuv{kCoding};
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;   // the picture last given, in the encoder's form
  images::Image previous;        // and as it was given
  AVPacket* packet = nullptr;
  std::int64_t nextPts = 0;
  bool headerWritten = false;

  Codec(const VideoSettings& s, VideoSink& f) : settings(s), file(f) {}

  ~Codec() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    if (format != nullptr) {
      if (format->pb != nullptr) {
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      }
      avformat_free_context(format);
    }
  }

  static int OpenReadBack(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
    if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
    auto* self = static_cast<Codec*>(s->opaque);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    auto* back = new ReadBack{&self->file};
    *pb = avio_alloc_context(buffer, kIoBufferBytes, 0, back, ReadPacket, nullptr, SeekReadBack);
    if (*pb == nullptr) {
      av_free(buffer);
      delete back;
      return AVERROR(ENOMEM);
    }
    return 0;
  }

  static int CloseReadBack(AVFormatContext*, AVIOContext* pb) {
    delete static_cast<ReadBack*>(pb->opaque);
    av_freep(&pb->buffer);
    avio_context_free(&pb);
    return 0;
  }

  // Hands the frame (null: the end) to the encoder and writes what comes out.
  bool Encode(const AVFrame* input, std::string& error) {
    int result = avcodec_send_frame(encoder, input);
    if (result < 0) {
      error = Describe("cannot encode the video", result);
      return false;
    }
    for (;;) {
      result = avcodec_receive_packet(encoder, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) {
        error = Describe("cannot encode the video", result);
        return false;
      }
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = 0;
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) {
        error = Describe("cannot write the video", result);
        return false;
      }
    }
  }
};

class LibavEncoder final : public VideoEncoder {
 public:
  LibavEncoder(const VideoSettings& settings, VideoSink& sink) : codec_(settings, sink) {}
  bool Open(std::string& error) override;
  bool AddFrame(const images::Image& picture, std::string& error) override;
  bool RepeatFrame(std::string& error) override;
  bool Finish(std::string& error) override;

 private:
  Codec codec_;
};

bool LibavEncoder::Open(std::string& error) {
  Codec& c = codec_;
  av_log_set_level(AV_LOG_ERROR);
  const CodecChoice choice = ChoiceFor(c.settings.container);
  const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder);
  if (codec == nullptr) {
    error = std::string("this libavcodec has no ") + choice.encoder + " encoder";
    return false;
  }
  int result = avformat_alloc_output_context2(&c.format, nullptr, MuxerFor(c.settings.container), nullptr);
  if (result < 0) {
    error = Describe("cannot make the video file", result);
    return false;
  }
  c.format->opaque = &c;
  c.format->io_open = Codec::OpenReadBack;
  c.format->io_close2 = Codec::CloseReadBack;
  c.format->url = av_strdup("video");
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  c.format->pb = avio_alloc_context(buffer, kIoBufferBytes, 1, &c.file, nullptr, WritePacket,
                                    c.file.CanSeek() ? SeekFile : nullptr);
  if (c.format->pb == nullptr) {
    av_free(buffer);
    error = "cannot make the video file: out of memory";
    return false;
  }
  c.format->pb->seekable = c.file.CanSeek() ? AVIO_SEEKABLE_NORMAL : 0;
  c.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

  const AVRational frameLength{static_cast<int>(c.settings.frameNum), static_cast<int>(c.settings.frameDen)};
  c.encoder = avcodec_alloc_context3(codec);
  c.encoder->width = c.settings.widthPx;
  c.encoder->height = c.settings.heightPx;
  c.encoder->pix_fmt = choice.pixelFormat;
  c.encoder->time_base = frameLength;
  c.encoder->framerate = av_inv_q(frameLength);
  c.encoder->sample_aspect_ratio = AVRational{1, 1};
  // More threads hold more frames: eight keep the memory within bounds.
  c.encoder->thread_count = kThreads;
  if (choice.pixelFormat == AV_PIX_FMT_YUV420P) {
    c.encoder->color_range = AVCOL_RANGE_JPEG;
    c.encoder->colorspace = AVCOL_SPC_SMPTE170M;  // the BT.601 matrix
    c.encoder->color_primaries = AVCOL_PRI_BT709;  // sRGB's primaries
    c.encoder->color_trc = AVCOL_TRC_IEC61966_2_1;
    c.encoder->chroma_sample_location = AVCHROMA_LOC_CENTER;
  } else {
    c.encoder->color_range = AVCOL_RANGE_JPEG;
    c.encoder->colorspace = AVCOL_SPC_RGB;
    c.encoder->color_primaries = AVCOL_PRI_BT709;
    c.encoder->color_trc = AVCOL_TRC_IEC61966_2_1;
  }
  if ((c.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  for (const auto& [key, value] : choice.options) av_dict_set(&options, key, value, 0);
  if (c.settings.container == Container::kWebm) c.encoder->bit_rate = 0;  // quality alone decides
  result = avcodec_open2(c.encoder, codec, &options);
  av_dict_free(&options);
  if (result < 0) {
    error = Describe("cannot start the video encoder", result);
    return false;
  }

  c.stream = avformat_new_stream(c.format, nullptr);
  if (c.stream == nullptr) {
    error = "cannot make the video stream";
    return false;
  }
  c.stream->time_base = frameLength;
  c.stream->avg_frame_rate = av_inv_q(frameLength);
  c.stream->r_frame_rate = av_inv_q(frameLength);
  avcodec_parameters_from_context(c.stream->codecpar, c.encoder);

  AVDictionary* muxerOptions = nullptr;
  if (c.settings.container == Container::kMp4) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
  result = avformat_write_header(c.format, &muxerOptions);
  av_dict_free(&muxerOptions);
  if (result < 0) {
    error = Describe("cannot write the video's header", result);
    return false;
  }
  c.headerWritten = true;

  c.frame = av_frame_alloc();
  c.packet = av_packet_alloc();
  c.frame->format = choice.pixelFormat;
  c.frame->width = c.settings.widthPx;
  c.frame->height = c.settings.heightPx;
  c.frame->color_range = c.encoder->color_range;
  c.frame->colorspace = c.encoder->colorspace;
  c.frame->color_primaries = c.encoder->color_primaries;
  c.frame->color_trc = c.encoder->color_trc;
  c.frame->chroma_location = c.encoder->chroma_sample_location;
  result = av_frame_get_buffer(c.frame, 0);
  if (result < 0) {
    error = Describe("cannot make the video's frame", result);
    return false;
  }
  return true;
}

bool LibavEncoder::AddFrame(const images::Image& picture, std::string& error) {
  Codec& c = codec_;
  // The encoder may still hold the frame before: then this one gets new
  // storage, a copy of the old.
  const int result = av_frame_make_writable(c.frame);
  if (result < 0) {
    error = Describe("cannot make the video's frame", result);
    return false;
  }
  // The frame holds the picture before: only rows that changed (in pairs,
  // for 4:2:0's shared colour) are converted again.
  const bool first = c.previous.pixels.empty();
  if (first) c.previous = picture;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.widthPx) * sizeof(vga::Rgb8);
  for (int y = 0; y < picture.heightPx; y += 2) {
    bool changed = first;
    for (int row = y; row < y + 2 && !changed; ++row) {
      changed = std::memcmp(&picture.At(0, row), &c.previous.At(0, row), rowBytes) != 0;
    }
    if (!changed) continue;
    if (c.frame->format == AV_PIX_FMT_RGB24) {
      for (int row = y; row < y + 2; ++row) {
        std::memcpy(c.frame->data[0] + static_cast<std::ptrdiff_t>(row) * c.frame->linesize[0], &picture.At(0, row),
                    rowBytes);
      }
    } else {
      c.yuv.Convert(picture, y, y + 2, c.frame->data, c.frame->linesize);
    }
    std::memcpy(&c.previous.At(0, y), &picture.At(0, y), rowBytes * 2);
  }
  return RepeatFrame(error);
}

bool LibavEncoder::RepeatFrame(std::string& error) {
  Codec& c = codec_;
  c.frame->pts = c.nextPts++;
  return c.Encode(c.frame, error);
}

bool LibavEncoder::Finish(std::string& error) {
  Codec& c = codec_;
  if (!c.Encode(nullptr, error)) return false;
  const int result = av_write_trailer(c.format);
  if (result < 0) {
    error = Describe("cannot finish the video", result);
    return false;
  }
  avio_flush(c.format->pb);
  return true;
}

}  // namespace

}  // namespace video

extern "C" video::VideoEncoder* korvex_make_video_encoder(const video::VideoSettings* settings,
                                                          video::VideoSink* sink) {
  return new video::LibavEncoder(*settings, *sink);
}
