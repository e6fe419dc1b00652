// The temporary file lives beside a regular target, so that the rename that replaces the target is atomic, and
// in the system's temporary folder for targets written in place. The temporary files of the writes in progress
// are kept in a fixed table that a signal handler may read.
#include "report/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "report/errors.h"

namespace est03::report {
namespace {

// A signal handler may read this entry, so the flag is a volatile sig_atomic_t and the path is a
// fixed buffer that needs no allocation.
struct UnfinishedFile {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
// At most eight writes are tracked at once. A further write gets no slot and uses a local buffer,
// so its temporary file is not in the table.
std::array<UnfinishedFile, 8> unfinished;

// Signals wait while the table changes, so that a handler never sees a half-written entry.
class SignalsHeld {
 public:
  // Blocks every signal that can be blocked for the calling thread, and saves the previous mask so
  // the destructor restores it exactly.
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

bool Writable(const QString& path) {
  // The owner's own check passes for the superuser whatever the permissions say. A file that
  // nobody may write is therefore treated as read-only for everyone.
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  // The owner's own check passes for the superuser whatever the permissions say: a file that nobody may write
  // is read-only for everyone.
  return ::access(name.constData(), W_OK) == 0 && ::stat(name.constData(), &st) == 0 && (st.st_mode & 0222) != 0;
}

// Writes all of size bytes to fd; false with errno set when a write fails.
bool WriteAll(int fd, const char* data, size_t size) {
  // Loops because write() may write fewer bytes than asked, and retries after an interruption
  // (EINTR) without losing data already written.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The user's message for a file that could not be written: the folder is missing, a folder is in the way, the
// file is read-only, or the system's reason.
std::string CannotWriteMessage(const QString& path, int error) {
  // The checks run from the most specific case to the general one: missing folder, then a folder
  // in the way, then a non-file, then a read-only file, and finally the system's reason with a
  // hint about space and permissions.
  const QFileInfo target(QFileInfo(path).absoluteFilePath());
  const QString folder = QDir::toNativeSeparators(target.absolutePath());
  QString why;
  if (!QFileInfo(target.absolutePath()).isDir())
    why = QString::fromUtf8("A pasta \"%1\" não existe.").arg(folder);
  else if (target.isDir())
    why = QString::fromUtf8("Já existe uma pasta com esse nome.");
  else if (target.exists() && !target.isFile())
    why = SystemReason(error) + '.';
  else if ((error == EACCES || error == EPERM) && target.isFile() && !Writable(target.absoluteFilePath()))
    why = QString::fromUtf8("O arquivo é somente leitura.");
  else
    why = QString::fromUtf8("Verifique se a pasta \"%1\" permite gravação e se há espaço em disco (%2).")
              .arg(folder, SystemReason(error));
  return QString::fromUtf8("Não foi possível gravar o arquivo \"%1\".\n%2")
      .arg(QDir::toNativeSeparators(target.absoluteFilePath()), why)
      .toStdString();
}

}  // namespace

QString SystemReason(int error) {
  // Gives fixed messages for common errno values. Any other value shows its number and the C
  // library's text.
  switch (error) {
    case ENOSPC:
      return QString::fromUtf8("Não há espaço disponível no dispositivo");
    case EDQUOT:
      return QString::fromUtf8("Cota de disco excedida");
    case EFBIG:
      return QString::fromUtf8("Arquivo muito grande");
    case EACCES:
      return QString::fromUtf8("Permissão negada");
    case EPERM:
      return QString::fromUtf8("Operação não permitida");
    case EROFS:
      return QString::fromUtf8("Sistema de arquivos somente para leitura");
    case EIO:
      return QString::fromUtf8("Erro de entrada/saída");
    case ENOENT:
      return QString::fromUtf8("Arquivo ou diretório inexistente");
    case ENOTDIR:
      return QString::fromUtf8("Não é um diretório");
    case EISDIR:
      return QString::fromUtf8("É um diretório");
    case EPIPE:
      return QString::fromUtf8("Pipe quebrado: o programa que lia a saída terminou antes");
    case ELOOP:
      return QString::fromUtf8("Muitos níveis de links simbólicos");
    case ENAMETOOLONG:
      return QString::fromUtf8("Nome de arquivo muito longo");
    case ENXIO:
      return QString::fromUtf8("Dispositivo ou endereço inexistente");
    case ETXTBSY:
      return QString::fromUtf8("Arquivo de texto ocupado");
    case EMFILE:
    case ENFILE:
      return QString::fromUtf8("Arquivos abertos demais");
    default:
      return QString::fromUtf8("Erro do sistema %1 (%2)")
          .arg(error)
          .arg(QString::fromLocal8Bit(std::strerror(error)));
  }
}

// Only reads the table and calls unlink(), so it can run inside a signal handler. Entries are
// marked used only after their file exists.
void RemoveUnfinishedFiles() noexcept {
  for (UnfinishedFile& file : unfinished)
    if (file.used) ::unlink(file.path);
}

// "-" writes to standard output through a temporary file when allowed. An existing file that is
// not a regular file (a device or FIFO) is written in place. Any other target is replaced by
// renaming.
OutputFile::OutputFile(const QString& path, bool standardOutputDash) : path_(path) {
  QString folder, name;
  if (standardOutputDash && path == "-") {
    kind_ = Kind::StandardOutput;
    folder = QDir::tempPath();
    name = "est03";
  } else {
    target_ = QFileInfo(path).absoluteFilePath();
    // Follows a chain of links to its final target, so the rename replaces that file and not the
    // link. The chain is limited to 40 links, after which it fails with ELOOP.
    for (int links = 0; QFileInfo(target_).isSymLink(); ++links) {
      if (links == 40) fail(ELOOP);
      target_ = QFileInfo(target_).symLinkTarget();
    }
    struct stat st {};
    if (::stat(QFile::encodeName(target_).constData(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) fail(EISDIR);
      if (!S_ISREG(st.st_mode)) {
        kind_ = Kind::InPlace;
      } else {
        if (!Writable(target_)) fail(EACCES);
        // Keeps the existing file's permission bits, special bits included. commit() gives them to
        // the replacement.
        mode_ = st.st_mode & 07777;
      }
    } else if (errno != ENOENT) {
      fail(errno);
    } else {
      // umask can only be read by setting it, so it is set and put back at once. With umask 022 a
      // new file gets 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode_ = 0666 & ~mask;
    }
    const QFileInfo target(target_);
    // For a rename, the temporary file sits in the target's folder, so the rename stays within one
    // file system.
    folder = kind_ == Kind::InPlace ? QDir::tempPath() : target.absolutePath();
    name = target.fileName();
  }

  // The name is hidden and ends in six X's, which mkostemp replaces to make a unique name such as
  // ".out.pdf.a1B2c3".
  const QByteArray pattern = QFile::encodeName(folder + "/." + name + ".XXXXXX");
  // The pattern plus its terminating NUL must fit the fixed path buffer.
  if (pattern.size() >= PATH_MAX) fail(ENAMETOOLONG);
  {
    // Signals stay blocked from choosing a slot until it is marked used, so a handler never sees a
    // half-written path.
    SignalsHeld held;
    for (size_t i = 0; i < unfinished.size() && slot_ < 0; ++i)
      if (!unfinished[i].used) slot_ = static_cast<int>(i);
    char local[PATH_MAX];
    char* buffer = slot_ >= 0 ? unfinished[static_cast<size_t>(slot_)].path : local;
    std::memcpy(buffer, pattern.constData(), static_cast<size_t>(pattern.size()) + 1);
    // mkostemp writes the unique name into the buffer in place, so the table slot already holds
    // the real path.
    fd_ = ::mkostemp(buffer, O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      // The slot was never marked used, so dropping it releases it.
      slot_ = -1;
      fail(error);
    }
    if (slot_ >= 0) unfinished[static_cast<size_t>(slot_)].used = 1;
    temporary_ = QFile::decodeName(buffer);
  }
  // Unbuffered, so each write reaches writeData directly and its error is recorded at once.
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

OutputFile::~OutputFile() { discard(); }

// Can be called more than once. After a rename, temporary_ is empty and nothing is unlinked. After
// an in-place or standard-output copy, the temporary file is removed here.
void OutputFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
  temporary_.clear();
  if (slot_ >= 0) {
    SignalsHeld held;
    unfinished[static_cast<size_t>(slot_)].used = 0;
    slot_ = -1;
  }
}

// The user's message explains the failure, and the system reason is also passed separately in the
// FileError.
void OutputFile::fail(int error) const {
  const std::string message = kind_ == Kind::StandardOutput
                                  ? QString::fromUtf8("Não foi possível gravar na saída padrão.\n%1.")
                                        .arg(SystemReason(error))
                                        .toStdString()
                                  : CannotWriteMessage(path_, error);
  throw FileError(message, path_, SystemReason(error));
}

void OutputFile::fail(const QString& why) const {
  const QString name = kind_ == Kind::StandardOutput
                           ? QString::fromUtf8("na saída padrão")
                           : QString::fromUtf8("o arquivo \"%1\"")
                                 .arg(QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath()));
  throw FileError(QString::fromUtf8("Não foi possível gravar %1.\n%2").arg(name, why).toStdString(), path_, why);
}

// The first failure is kept, so every later write also fails, and commit() reports the original
// errno.
qint64 OutputFile::writeData(const char* data, qint64 size) {
  if (writeError_ != 0) return -1;
  if (!WriteAll(fd_, data, static_cast<size_t>(size))) {
    writeError_ = errno;
    return -1;
  }
  return size;
}

// Copies the finished temporary file in 64 KiB blocks until read() returns 0, retrying interrupted
// reads.
void OutputFile::copyInto(int target) {
  const int source = ::open(QFile::encodeName(temporary_).constData(), O_RDONLY | O_CLOEXEC);
  if (source < 0) fail(errno);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && !WriteAll(target, buffer, static_cast<size_t>(n)))) {
      const int error = errno;
      ::close(source);
      fail(error);
    }
    if (n == 0) break;
  }
  ::close(source);
}

// The steps run in order: report any earlier write error, restore the mode (mkostemp creates files
// as 0600), flush to disk, close, and only then replace or copy. A failure before placing leaves
// the target untouched.
void OutputFile::commit() {
  if (writeError_ != 0) fail(writeError_);
  if (kind_ == Kind::Replace && ::fchmod(fd_, mode_) != 0) fail(errno);
  if (::fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  // fd_ is cleared before close, so discard() never closes the same descriptor a second time even
  // if this close fails.
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  switch (kind_) {
    case Kind::Replace:
      if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0)
        fail(errno);
      temporary_.clear();
      break;
    case Kind::InPlace: {
      // Opens the existing target without creating it. O_NOCTTY stops a terminal target from
      // becoming the controlling terminal.
      const int target = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (target < 0) fail(errno);
      // Any failure during the copy closes the target before the error goes on.
      try {
        copyInto(target);
      } catch (...) {
        ::close(target);
        throw;
      }
      if (::close(target) != 0) fail(errno);
      break;
    }
    case Kind::StandardOutput:
      copyInto(STDOUT_FILENO);
      break;
  }
  // Releases the slot and removes any temporary copy, then marks the device closed.
  discard();
  QIODevice::close();
}

}  // namespace est03::report
