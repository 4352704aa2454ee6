// The muxer's I/O over a VideoSink: a write the sink could not make comes
// back to libavformat with its own errno, so that the muxer's next write
// fails with it (and the message says "No space left on device", not a
// later seek's "Operation not permitted").
#include "host/video/av_sink_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Takes `roomBytes`, then fails every write with `failure`.
class FullSink final : public video::VideoSink {
 public:
  FullSink(std::size_t roomBytes, int failure) : roomBytes_(roomBytes), failure_(failure) {}
  int Write(const char* data, std::size_t size) override {
    if (error_ == 0 && written_.size() + size > roomBytes_) error_ = failure_;
    if (error_ == 0) written_.append(data, size);
    return error_;
  }
  bool CanSeek() const override { return false; }
  std::int64_t Seek(std::int64_t, int) override { return -1; }
  std::int64_t ReadAt(std::int64_t, char*, std::size_t) override { return -1; }
  std::size_t WrittenBytes() const { return written_.size(); }

 private:
  std::size_t roomBytes_;
  int failure_;
  int error_ = 0;
  std::string written_;
};

TEST(SinkIo, AFailedWriteReachesTheMuxerWithItsErrno) {
  for (const int failure : {ENOSPC, EFBIG, EPIPE, EIO}) {
    SCOPED_TRACE(failure);
    FullSink sink(100 * 1024, failure);
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "matroska", nullptr), 0);
    ASSERT_TRUE(video::AttachSinkIo(*format, sink));
    const std::string block(32 * 1024, 'k');
    for (int i = 0; i < 3; ++i) avio_write(format->pb, reinterpret_cast<const unsigned char*>(block.data()), 32 * 1024);
    avio_flush(format->pb);
    EXPECT_EQ(format->pb->error, 0) << "96 KB fit";
    EXPECT_EQ(sink.WrittenBytes(), 96u * 1024);
    avio_write(format->pb, reinterpret_cast<const unsigned char*>(block.data()), 32 * 1024);
    avio_flush(format->pb);
    EXPECT_EQ(format->pb->error, AVERROR(failure));
    video::ReleaseSinkIo(*format);
    avformat_free_context(format);
  }
}

}  // namespace
