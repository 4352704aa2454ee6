// The encoders of the video module: libavformat and libavcodec behind
// VideoEncoder. Open finds the container's choice of codec (codec_choice),
// gives the muxer its I/O over the sink (av_sink_io), starts the encoder and
// writes the header; each frame is filled from the picture (frame_filler),
// encoded, and its packets written; Finish drains the encoder and writes the
// index.
#include "host/video/video_encoder.h"

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "host/video/av_error.h"
#include "host/video/av_sink_io.h"
#include "host/video/codec_choice.h"
#include "host/video/frame_filler.h"

namespace video {

namespace {

constexpr int kThreads = 8;

struct Codec {
  VideoSettings settings;
  VideoSink& file;
  FrameFiller filler{kYuvCoding};
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;   // the picture last given, in the encoder's form
  AVPacket* packet = nullptr;
  std::int64_t nextPts = 0;
  bool headerWritten = false;

  Codec(const VideoSettings& s, VideoSink& f) : settings(s), file(f) {}

  ~Codec() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    if (format != nullptr) {
      ReleaseSinkIo(*format);
      avformat_free_context(format);
    }
  }

  // Hands the frame (null: the end) to the encoder and writes what comes out.
  bool Encode(const AVFrame* input, std::string& error) {
    int result = avcodec_send_frame(encoder, input);
    if (result < 0) {
      error = DescribeAvError("cannot encode the video", result);
      return false;
    }
    for (;;) {
      result = avcodec_receive_packet(encoder, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) {
        error = DescribeAvError("cannot encode the video", result);
        return false;
      }
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = 0;
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) {
        error = DescribeAvError("cannot write the video", result);
        return false;
      }
    }
  }
};

AVDictionary* DictionaryOf(const AvOptions& options) {
  AVDictionary* dictionary = nullptr;
  for (const auto& [key, value] : options) av_dict_set(&dictionary, key, value, 0);
  return dictionary;
}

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
  int result = avformat_alloc_output_context2(&c.format, nullptr, choice.muxer, nullptr);
  if (result < 0) {
    error = DescribeAvError("cannot make the video file", result);
    return false;
  }
  if (!AttachSinkIo(*c.format, c.file)) {
    error = "cannot make the video file: out of memory";
    return false;
  }
  c.format->flags |= AVFMT_FLAG_BITEXACT;

  const AVRational frameLength{static_cast<int>(c.settings.frameNum), static_cast<int>(c.settings.frameDen)};
  c.encoder = avcodec_alloc_context3(codec);
  c.encoder->width = c.settings.widthPx;
  c.encoder->height = c.settings.heightPx;
  c.encoder->pix_fmt = choice.pixelFormat;
  c.encoder->time_base = frameLength;
  c.encoder->framerate = av_inv_q(frameLength);
  c.encoder->sample_aspect_ratio = AVRational{1, 1};
  // More threads hold more frames: eight keep the memory within bounds.
  c.encoder->thread_count = choice.threads > 0 ? choice.threads : kThreads;
  DescribeColour(*c.encoder, choice.pixelFormat);
  if ((c.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = DictionaryOf(choice.encoderOptions);
  if (choice.qualityOnly) c.encoder->bit_rate = 0;
  result = avcodec_open2(c.encoder, codec, &options);
  av_dict_free(&options);
  if (result < 0) {
    error = DescribeAvError("cannot start the video encoder", result);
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

  AVDictionary* muxerOptions = DictionaryOf(choice.muxerOptions);
  result = avformat_write_header(c.format, &muxerOptions);
  av_dict_free(&muxerOptions);
  if (result < 0) {
    error = DescribeAvError("cannot write the video's header", result);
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
    error = DescribeAvError("cannot make the video's frame", result);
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
    error = DescribeAvError("cannot make the video's frame", result);
    return false;
  }
  c.filler.Fill(picture, *c.frame);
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
    error = DescribeAvError("cannot finish the video", result);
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
