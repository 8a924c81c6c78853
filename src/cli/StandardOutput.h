#pragma once

#include <QIODevice>

// Standard output as the commands write it: every byte goes to the file descriptor
// at once (the text stream in front of it buffers), and the first failure is kept,
// so that a full disk or a closed descriptor is reported instead of lost. What is
// written after a failure is dropped, so a long listing does not pile up in memory.
class StandardOutput : public QIODevice {
  public:
    explicit StandardOutput(int fd);

    bool isSequential() const override { return true; }
    // errno of the first write or close that failed; 0 while all went through.
    int failure() const { return m_failure; }
    // Closes the descriptor, which is where some file systems report a failed
    // write. Returns failure() afterwards.
    int finish();

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    int m_fd;
    int m_failure = 0;
};
