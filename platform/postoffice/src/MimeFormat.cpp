// The MIME file of a message, written and read with GMime.
#include <fcntl.h>
#include <gmime/gmime.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "KernelStream.h"
#include "kernel/winbase.h"
#include "postoffice/mailmessage.h"

namespace vlm::po {
namespace {

constexpr const char* kClassHeader = "X-Velmora-Message-Class";
constexpr const char* kDueHeader = "X-Velmora-Task-Due";
constexpr const char* kPropertyHeader = "X-Velmora-Property";

// GMime must be initialised before its other calls. The entry points that may come first call this
// themselves, and call_once makes repeated or simultaneous calls harmless.
void initGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// Releases a GObject at the end of a scope.
template <typename T>
struct Ref {
  // Open to the functions here, which fill it in later, as build() does with its result.
  T* p;
  explicit Ref(T* p = nullptr) : p(p) {}
  ~Ref() {
    if (p) g_object_unref(p);
  }
  // A copy would release the same reference twice.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
};

// Text that quoted-printable carries unchanged: UTF-8 without carriage
// returns or zeros. Anything else travels as base64, so the bytes survive.
bool plainText(const std::string& text) {
  if (text.find('\r') != std::string::npos || text.find('\0') != std::string::npos) return false;
  return g_utf8_validate(text.data(), gssize(text.size()), nullptr);
}

// DEFAULT says that `source` holds the raw bytes; `encoding` is what the part is turned into when
// the message is written. The part takes its own reference to the wrapper, so the one made here is
// released.
void setContent(GMimePart* part, GMimeStream* source, GMimeContentEncoding encoding) {
  GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(source, GMIME_CONTENT_ENCODING_DEFAULT);
  g_mime_part_set_content(part, content);
  g_mime_part_set_content_encoding(part, encoding);
  g_object_unref(content);
}

// A post-office address in a file: with the domain unless it has one.
std::string fileAddress(const std::string& address, const std::string& domain) {
  if (address.empty() || domain.empty() || address.find('@') != std::string::npos) return address;
  return address + "@" + domain;
}

// An address from a file: a post-office address without its domain.
std::string userAddress(std::string address, const std::string& domain) {
  size_t at = address.size() > domain.size() + 1 ? address.size() - domain.size() - 1 : std::string::npos;
  if (at != std::string::npos && !domain.empty() && address[at] == '@' &&
      g_ascii_strcasecmp(address.c_str() + at + 1, domain.c_str()) == 0)
    address.resize(at);
  return address;
}

void addUsers(GMimeMessage* m, GMimeAddressType type, const std::vector<MailUser>& list, const std::string& domain) {
  for (const MailUser& u : list)
    g_mime_message_add_mailbox(m, type, u.name.c_str(), fileAddress(u.address, domain).c_str());
}

// A missing list gives no users. A missing name or address becomes an empty string, which fields()
// uses to refuse a message without a sender.
std::vector<MailUser> users(InternetAddressList* list, const std::string& domain) {
  std::vector<MailUser> result;
  if (!list) return result;
  int n = internet_address_list_length(list);
  for (int i = 0; i < n; ++i) {
    InternetAddress* a = internet_address_list_get_address(list, i);
    // A group is not a mailbox and has no address of its own; its members are not followed.
    if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
    const char* name = internet_address_get_name(a);
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
    result.push_back(MailUser{userAddress(addr ? addr : "", domain), name ? name : ""});
  }
  return result;
}

// An absent header and an empty one both read as "", which fits build(): it writes no header for
// an empty value.
std::string headerText(GMimeObject* object, const char* name) {
  const char* value = g_mime_object_get_header(object, name);
  return value ? value : "";
}

void addProperties(GMimeObject* object, const std::vector<std::string>& properties) {
  // Appended, not set: setting would replace the header before it, and one property would be left.
  for (const std::string& p : properties) g_mime_object_append_header(object, kPropertyHeader, p.c_str(), "utf-8");
}

// Goes through the whole header list, because a lookup by name gives a single value. The order in
// the file is kept, and names are compared without regard to case.
std::vector<std::string> properties(GMimeObject* object) {
  std::vector<std::string> list;
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  int n = headers ? g_mime_header_list_get_count(headers) : 0;
  for (int i = 0; i < n; ++i) {
    GMimeHeader* h = g_mime_header_list_get_header_at(headers, i);
    const char* name = g_mime_header_get_name(h);
    const char* value = g_mime_header_get_value(h);
    if (name && value && g_ascii_strcasecmp(name, kPropertyHeader) == 0) list.push_back(value);
  }
  return list;
}

// Decodes a part's content into a stream; false when it cannot be written.
bool decodeInto(GMimePart* part, GMimeStream* out) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  // A part without content counts as decoded, with nothing written.
  return !content || g_mime_data_wrapper_write_to_stream(content, out) >= 0;
}

std::string partBytes(GMimePart* part) {
  Ref<GMimeStream> out(g_mime_stream_mem_new());
  decodeInto(part, out.p);
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
  // The array belongs to the stream, so its bytes are copied out before `out` releases it.
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

// The open source files of a message being written, closed with it.
struct Sources {
  // The handles stay open after build() returns, because the streams made from them are read only
  // when the message is written out.
  std::vector<HANDLE> files;
  ~Sources() {
    for (HANDLE h : files) CloseHandle(h);
  }
  Status open(const std::string& path, HANDLE& file) {
    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // A malformed name is reported like a missing file; other errors, such as a file locked by
      // someone else, mean that it could not be opened.
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                 ? Status::AttachmentNotFound
                 : Status::AttachmentOpenFailure;
    }
    // Recorded before the size check, so that a file refused as too large is closed as well.
    files.push_back(file);
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // A file of 5 GiB has a high half of 1 and a low half of only 1 GiB, so both halves must be
    // looked at.
    return high || size > kMaxMessageBytes ? Status::TooLarge : Status::Ok;
  }
};

// The GMime message of a mail message; the attachments' source files are
// opened into `sources`.
Status build(const MailMessage& message, const std::string& domain, Sources& sources, Ref<GMimeMessage>& out) {
  initGMime();
  GMimeMessage* m = g_mime_message_new(TRUE);
  // Handed over at once: when an attachment fails further down, the early return leaves the
  // message to the caller's Ref.
  out.p = m;
  addUsers(m, GMIME_ADDRESS_TYPE_FROM, {message.from}, domain);
  addUsers(m, GMIME_ADDRESS_TYPE_TO, message.to, domain);
  addUsers(m, GMIME_ADDRESS_TYPE_CC, message.cc, domain);
  // An id that the message already has is kept, so writing it again does not make it a different
  // message.
  g_mime_message_set_message_id(m, (message.messageId.empty() ? newMessageId(domain) : message.messageId).c_str());
  g_mime_message_set_subject(m, message.subject.c_str(), "utf-8");
  GDateTime* date = g_date_time_new_from_unix_local(gint64(message.date));
  g_mime_message_set_date(m, date);
  g_date_time_unref(date);
  if (!message.messageClass.empty())
    g_mime_object_set_header(GMIME_OBJECT(m), kClassHeader, message.messageClass.c_str(), "utf-8");
  if (!message.taskDue.empty())
    g_mime_object_set_header(GMIME_OBJECT(m), kDueHeader, message.taskDue.c_str(), "utf-8");
  addProperties(GMIME_OBJECT(m), message.properties);

  Ref<GMimePart> body(g_mime_part_new_with_type("text", "plain"));
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(body.p), "charset", "utf-8");
  Ref<GMimeStream> bodyBytes(g_mime_stream_mem_new_with_buffer(message.body.data(), message.body.size()));
  setContent(body.p, bodyBytes.p,
             plainText(message.body) ? GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE : GMIME_CONTENT_ENCODING_BASE64);
  // Without attachments the text is itself the top part of the message. With them it becomes the
  // first part of a multipart/mixed, where fields() meets it before the attachments.
  if (message.attachments.empty()) {
    g_mime_message_set_mime_part(m, GMIME_OBJECT(body.p));
    return Status::Ok;
  }
  Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
  g_mime_multipart_add(mixed.p, GMIME_OBJECT(body.p));
  for (const MailAttachment& a : message.attachments) {
    Ref<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
    g_mime_part_set_filename(part.p, a.name.c_str());
    addProperties(GMIME_OBJECT(part.p), a.properties);
    Ref<GMimeStream> source;
    // An attachment without a source path brings its content in `bytes`; otherwise the content is
    // streamed from the file and not loaded here.
    if (a.sourcePath.empty()) {
      source.p = g_mime_stream_mem_new_with_buffer(a.bytes.data(), a.bytes.size());
    } else {
      HANDLE file = INVALID_HANDLE_VALUE;
      Status status = sources.open(a.sourcePath, file);
      if (status != Status::Ok) return status;
      source.p = kernelStreamNew(file);
    }
    // Base64 whatever the content, so the bytes survive unchanged; writeAttachment() has a faster
    // path for this encoding.
    setContent(part.p, source.p, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_multipart_add(mixed.p, GMIME_OBJECT(part.p));
  }
  g_mime_message_set_mime_part(m, GMIME_OBJECT(mixed.p));
  return Status::Ok;
}

// The fields of a parsed message; its parts (the attachments' in order)
// collected for later.
bool fields(GMimeMessage* m, const std::string& domain, MailMessage& message, std::vector<GMimePart*>& attachments,
            std::string& why) {
  // Only the first sender is kept. A message without one is refused before anything else is filled
  // in.
  std::vector<MailUser> from = users(g_mime_message_get_from(m), domain);
  if (from.empty() || from[0].address.empty()) {
    why = "no sender";
    return false;
  }
  message.from = from[0];
  message.to = users(g_mime_message_get_to(m), domain);
  message.cc = users(g_mime_message_get_cc(m), domain);
  const char* id = g_mime_message_get_message_id(m);
  message.messageId = id ? id : "";
  const char* subject = g_mime_message_get_subject(m);
  message.subject = subject ? subject : "";
  // A message without a date leaves the field as the caller set it up.
  if (GDateTime* date = g_mime_message_get_date(m)) message.date = time_t(g_date_time_to_unix(date));
  message.messageClass = headerText(GMIME_OBJECT(m), kClassHeader);
  message.taskDue = headerText(GMIME_OBJECT(m), kDueHeader);
  message.properties = properties(GMIME_OBJECT(m));
  // The first plain text without a file name is the body, every part with
  // a file name an attachment.
  bool haveBody = false;
  // A work list instead of recursion, so deep nesting costs no call stack. The pointers are
  // borrowed from the message and must not be released.
  std::vector<GMimeObject*> pending;
  if (GMimeObject* top = g_mime_message_get_mime_part(m)) pending.push_back(top);
  for (size_t i = 0; i < pending.size(); ++i) {
    GMimeObject* object = pending[i];
    if (GMIME_IS_MULTIPART(object)) {
      GMimeMultipart* mp = GMIME_MULTIPART(object);
      int n = g_mime_multipart_get_count(mp);
      // The children go directly behind their multipart, which keeps the order of the file. With M
      // holding A and B, and A holding x and y, the list grows from M to M, A, B and then to M, A,
      // x, y, B.
      pending.insert(pending.begin() + long(i) + 1, size_t(n), nullptr);
      for (int k = 0; k < n; ++k) pending[i + 1 + size_t(k)] = g_mime_multipart_get_part(mp, k);
      continue;
    }
    // Embedded messages are objects of another kind than GMimePart and are passed over, contents
    // included.
    if (!GMIME_IS_PART(object)) continue;
    GMimePart* part = GMIME_PART(object);
    const char* filename = g_mime_part_get_filename(part);
    if (filename && *filename) {
      // Both lists grow together, so one index names the same attachment in each; readMime() and
      // MimeFile rely on it. `message.attachments` must be empty when this function starts.
      message.attachments.push_back(MailAttachment{filename, "", "", properties(object)});
      attachments.push_back(part);
      continue;
    }
    GMimeContentType* type = g_mime_object_get_content_type(object);
    // Further unnamed texts and unnamed parts of other types are left out, so a message that has
    // only HTML gets an empty body.
    if (!haveBody && type && g_mime_content_type_is_type(type, "text", "plain")) {
      message.body = partBytes(part);
      haveBody = true;
    }
  }
  return true;
}

// A parse that stops where the parts nest deeper than the parser follows
// (about a thousand levels, where no real message goes): the parser would
// go on scanning the rest against every boundary still open, a time that
// grows with the square of the depth. The stream is cut where the parser
// tells, so it reaches its end at once: the message keeps its envelope and
// the parts within reach, and what lies beyond is not read.
struct NestingGuard {
  GMimeStream* stream;
  bool tooDeep = false;
  static void warned(gint64, GMimeParserWarning warning, const gchar*, gpointer data) {
    auto* guard = static_cast<NestingGuard*>(data);
    // The first overflow sets the cut; later warnings must not move it.
    if (warning != GMIME_CRIT_NESTING_OVERFLOW || guard->tooDeep) return;
    guard->tooDeep = true;
    GMimeStream* s = guard->stream;
    g_mime_stream_set_bounds(s, s->bound_start, g_mime_stream_tell(s));
  }
};

// Returns a message that the caller must release, or null with the reason in `why`. A message cut
// short by the guard still counts as parsed.
GMimeMessage* parse(GMimeStream* stream, std::string& why) {
  // The callback writes to this local object, so it has to live until the message is constructed;
  // the options that point to it are freed before the return.
  NestingGuard guard{stream, false};
  GMimeParserOptions* options = g_mime_parser_options_new();
  g_mime_parser_options_set_warning_callback(options, &NestingGuard::warned, &guard);
  Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
  GMimeMessage* m = g_mime_parser_construct_message(parser.p, options);
  g_mime_parser_options_free(options);
  if (!m) why = "not a MIME message";
  return m;
}

}  // namespace

std::string newMessageId(const std::string& domain) {
  initGMime();
  char* id = g_mime_utils_generate_message_id(domain.empty() ? kDefaultMailDomain : domain.c_str());
  // Copied because the text GMime returns has to be freed with g_free.
  std::string text = id ? id : "";
  g_free(id);
  return text;
}

Status writeMime(const MailMessage& message, HANDLE file, const std::string& domain) {
  // Declared before the message and so destroyed after it: the attachment streams are gone by the
  // time their files are closed.
  Sources sources;
  Ref<GMimeMessage> m;
  Status status = build(message, domain, sources, m);
  if (status != Status::Ok) return status;
  Ref<GMimeStream> out(kernelStreamNew(file));
  bool written = g_mime_object_write_to_stream(GMIME_OBJECT(m.p), nullptr, out.p) >= 0;
  // The kernel error is fetched while the stream still exists. Success needs both results to be
  // good; a failed write without a disk-full error becomes Failure.
  DWORD error = kernelStreamFinish(out.p);
  if (written && !error) return Status::Ok;
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? Status::DiskFull : Status::Failure;
}

// Builds the whole file in memory. An empty string means that build() failed, for example on a
// missing attachment, and does not tell why.
std::string writeMime(const MailMessage& message, const std::string& domain) {
  Sources sources;
  Ref<GMimeMessage> m;
  if (build(message, domain, sources, m) != Status::Ok) return "";
  Ref<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(GMIME_OBJECT(m.p), nullptr, out.p);
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

bool readMime(const std::string& bytes, MailMessage& message, std::string& why, const std::string& domain) {
  initGMime();
  // Emptied first, so that no field of an earlier message is left when the reading fails, and the
  // attachment indexes start at zero.
  message = MailMessage{};
  if (bytes.size() > kMaxMessageBytes) {
    why = "larger than a message may be";
    return false;
  }
  Ref<GMimeStream> in(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  Ref<GMimeMessage> m(parse(in.p, why));
  std::vector<GMimePart*> attachments;
  if (!m.p || !fields(m.p, domain, message, attachments, why)) return false;
  // Decoded while `m` still holds the parts; the pointers are not valid after this function.
  for (size_t i = 0; i < attachments.size(); ++i) message.attachments[i].bytes = partBytes(attachments[i]);
  return true;
}

// Keeps the parsed message alive between open() and the calls that fetch attachments. The
// attachment pointers are borrowed from the message, so releasing it ends them too.
struct MimeFile::Parts {
  GMimeMessage* message = nullptr;
  std::vector<GMimePart*> attachments;
  ~Parts() {
    if (message) g_object_unref(message);
  }
};

// Defined below Parts because a unique_ptr can only destroy a type that is complete.
MimeFile::MimeFile() = default;
MimeFile::~MimeFile() = default;

// Reads the fields but leaves the attachments undecoded; attachmentBytes() and writeAttachment()
// decode them from the file when asked.
bool MimeFile::open(const std::string& hostPath, std::string& why, const std::string& domain) {
  initGMime();
  message_ = MailMessage{};
  // Drops the message of an earlier open(), so its attachments can no longer be fetched even if
  // this call fails.
  parts_ = std::make_unique<Parts>();
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    why = "cannot be read";
    return false;
  }
  if (uint64_t(st.st_size) > kMaxMessageBytes) {
    ::close(fd);
    why = "larger than a message may be";
    return false;
  }
  // Mapped, the parser and the attachments' decoders read the file without
  // a system call for each piece. The stream owns the descriptor.
  Ref<GMimeStream> in(st.st_size ? g_mime_stream_mmap_new(fd, PROT_READ, MAP_PRIVATE) : nullptr);
  // An empty file cannot be mapped, and mapping may fail for others; plain reads through the
  // descriptor serve both cases.
  if (!in.p) in.p = g_mime_stream_fs_new(fd);
  parts_->message = parse(in.p, why);
  return parts_->message && fields(parts_->message, domain, message_, parts_->attachments, why);
}

// `index` counts as in the message's attachment list. Before open(), or past the end, the result
// is false and `bytes` is empty.
bool MimeFile::attachmentBytes(size_t index, std::string& bytes) const {
  bytes.clear();
  if (!parts_ || index >= parts_->attachments.size()) return false;
  bytes = partBytes(parts_->attachments[index]);
  return true;
}

// Streams the attachment to the file instead of building it in memory, unlike attachmentBytes().
bool MimeFile::writeAttachment(size_t index, HANDLE file) const {
  if (!parts_ || index >= parts_->attachments.size()) return false;
  GMimePart* part = parts_->attachments[index];
  Ref<GMimeStream> out(kernelStreamNew(file));
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  bool decoded;
  if (content && g_mime_data_wrapper_get_encoding(content) == GMIME_CONTENT_ENCODING_BASE64) {
    // Base64, the form this system writes, decoded in large pieces.
    GMimeStream* encoded = g_mime_data_wrapper_get_stream(content);
    // The content stream may stand anywhere after parsing or an earlier call, so it is taken back
    // to its start.
    decoded = g_mime_stream_reset(encoded) == 0;
    // 49152 characters decode to 36864 bytes. The 3 extra bytes are for a group that was begun in
    // the piece before and is completed by this one.
    std::vector<char> in(48 * 1024), plain(in.size() / 4 * 3 + 3);
    // `state` and `save` carry an unfinished group of four characters into the next piece, since a
    // read may end in the middle of one.
    gint state = 0;
    guint save = 0;
    while (decoded && !g_mime_stream_eos(encoded)) {
      ssize_t n = g_mime_stream_read(encoded, in.data(), in.size());
      if (n <= 0) {
        decoded = g_mime_stream_eos(encoded);  // the end, or a failed read
        break;
      }
      size_t length = g_base64_decode_step(in.data(), size_t(n), reinterpret_cast<guchar*>(plain.data()), &state, &save);
      // A short write ends the loop and makes the result false.
      decoded = g_mime_stream_write(out.p, plain.data(), length) == ssize_t(length);
    }
  } else {
    decoded = decodeInto(part, out.p);
  }
  // Finishing comes first in the condition, so that it takes place even when decoding has failed.
  return kernelStreamFinish(out.p) == 0 && decoded;
}

}  // namespace vlm::po
