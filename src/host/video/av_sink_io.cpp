#include "host/video/av_sink_io.h"

#include <cstdint>
#include <cstdio>

namespace video {

namespace {

constexpr int kIoBufferBytes = 64 * 1024;

// A second view of the file for reading back what was written, at a
// position of its own.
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

// A failed write's own reason goes back to the muxer, which returns it from
// the write of the frame or the trailer.
int WritePacket(void* opaque, std::uint8_t* data, int size) {
  const int error = static_cast<VideoSink*>(opaque)->Write(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  return error == 0 ? size : AVERROR(error);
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

// The muxer opens further views of the file only to read.
int OpenReadBack(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
  auto* sink = static_cast<VideoSink*>(s->opaque);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  auto* back = new ReadBack{sink};
  *pb = avio_alloc_context(buffer, kIoBufferBytes, 0, back, ReadPacket, nullptr, SeekReadBack);
  if (*pb == nullptr) {
    av_free(buffer);
    delete back;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int CloseReadBack(AVFormatContext*, AVIOContext* pb) {
  delete static_cast<ReadBack*>(pb->opaque);
  av_freep(&pb->buffer);
  avio_context_free(&pb);
  return 0;
}

}  // namespace

bool AttachSinkIo(AVFormatContext& format, VideoSink& sink) {
  format.opaque = &sink;
  format.io_open = OpenReadBack;
  format.io_close2 = CloseReadBack;
  format.url = av_strdup("video");
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  format.pb = avio_alloc_context(buffer, kIoBufferBytes, 1, &sink, nullptr, WritePacket,
                                 sink.CanSeek() ? SeekFile : nullptr);
  if (format.pb == nullptr) {
    av_free(buffer);
    return false;
  }
  format.pb->seekable = sink.CanSeek() ? AVIO_SEEKABLE_NORMAL : 0;
  format.flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

void ReleaseSinkIo(AVFormatContext& format) {
  if (format.pb == nullptr) return;
  av_freep(&format.pb->buffer);
  avio_context_free(&format.pb);
}

}  // namespace video
