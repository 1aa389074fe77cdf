// The MIME file of a message, written and read with GMime.
#include <gmime/gmime.h>

#include <mutex>

#include "postoffice/mailmessage.h"

namespace vlm::po {
namespace {

constexpr const char* kClassHeader = "X-Velmora-Message-Class";
constexpr const char* kDueHeader = "X-Velmora-Task-Due";

void initGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// Releases a GObject at the end of a scope.
template <typename T>
struct Ref {
  T* p;
  explicit Ref(T* p) : p(p) {}
  ~Ref() {
    if (p) g_object_unref(p);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
};

// Text that quoted-printable carries unchanged: UTF-8 without carriage
// returns or zeros. Anything else travels as base64, so the bytes survive.
bool plainText(const std::string& text) {
  if (text.find('\r') != std::string::npos || text.find('\0') != std::string::npos) return false;
  return g_utf8_validate(text.data(), gssize(text.size()), nullptr);
}

GMimePart* partWithBytes(GMimePart* part, const std::string& bytes, GMimeContentEncoding encoding) {
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
  GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
  g_mime_part_set_content(part, content);
  g_mime_part_set_content_encoding(part, encoding);
  g_object_unref(content);
  g_object_unref(stream);
  return part;
}

std::string partBytes(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return "";
  GMimeStream* out = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(content, out);
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
  std::string bytes(reinterpret_cast<const char*>(array->data), array->len);
  g_object_unref(out);
  return bytes;
}

std::vector<MailUser> users(InternetAddressList* list) {
  std::vector<MailUser> result;
  if (!list) return result;
  int n = internet_address_list_length(list);
  for (int i = 0; i < n; ++i) {
    InternetAddress* a = internet_address_list_get_address(list, i);
    if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
    const char* name = internet_address_get_name(a);
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
    result.push_back(MailUser{addr ? addr : "", name ? name : ""});
  }
  return result;
}

void addUsers(GMimeMessage* m, GMimeAddressType type, const std::vector<MailUser>& list) {
  for (const MailUser& u : list) g_mime_message_add_mailbox(m, type, u.name.c_str(), u.address.c_str());
}

// Walks the parts in order: the first plain text without a file name is
// the body, every part with a file name an attachment.
void collectParts(GMimeObject* object, MailMessage& message, bool& haveBody) {
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* mp = GMIME_MULTIPART(object);
    int n = g_mime_multipart_get_count(mp);
    for (int i = 0; i < n; ++i) collectParts(g_mime_multipart_get_part(mp, i), message, haveBody);
    return;
  }
  if (!GMIME_IS_PART(object)) return;
  GMimePart* part = GMIME_PART(object);
  const char* filename = g_mime_part_get_filename(part);
  if (filename && *filename) {
    message.attachments.push_back(MailAttachment{filename, partBytes(part)});
    return;
  }
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (!haveBody && type && g_mime_content_type_is_type(type, "text", "plain")) {
    message.body = partBytes(part);
    haveBody = true;
  }
}

std::string headerText(GMimeObject* object, const char* name) {
  const char* value = g_mime_object_get_header(object, name);
  return value ? value : "";
}

}  // namespace

std::string writeMime(const MailMessage& message) {
  initGMime();
  Ref<GMimeMessage> m(g_mime_message_new(TRUE));
  addUsers(m.p, GMIME_ADDRESS_TYPE_FROM, {message.from});
  addUsers(m.p, GMIME_ADDRESS_TYPE_TO, message.to);
  addUsers(m.p, GMIME_ADDRESS_TYPE_CC, message.cc);
  g_mime_message_set_subject(m.p, message.subject.c_str(), "utf-8");
  GDateTime* date = g_date_time_new_from_unix_local(gint64(message.date));
  g_mime_message_set_date(m.p, date);
  g_date_time_unref(date);
  if (!message.messageClass.empty())
    g_mime_object_set_header(GMIME_OBJECT(m.p), kClassHeader, message.messageClass.c_str(), "utf-8");
  if (!message.taskDue.empty())
    g_mime_object_set_header(GMIME_OBJECT(m.p), kDueHeader, message.taskDue.c_str(), "utf-8");

  GMimePart* body = g_mime_part_new_with_type("text", "plain");
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(body), "charset", "utf-8");
  partWithBytes(body, message.body,
                plainText(message.body) ? GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE
                                        : GMIME_CONTENT_ENCODING_BASE64);
  if (message.attachments.empty()) {
    g_mime_message_set_mime_part(m.p, GMIME_OBJECT(body));
  } else {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, GMIME_OBJECT(body));
    for (const MailAttachment& a : message.attachments) {
      GMimePart* part = g_mime_part_new_with_type("application", "octet-stream");
      g_mime_part_set_filename(part, a.name.c_str());
      partWithBytes(part, a.bytes, GMIME_CONTENT_ENCODING_BASE64);
      g_mime_multipart_add(mixed, GMIME_OBJECT(part));
      g_object_unref(part);
    }
    g_mime_message_set_mime_part(m.p, GMIME_OBJECT(mixed));
    g_object_unref(mixed);
  }
  g_object_unref(body);

  Ref<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(GMIME_OBJECT(m.p), nullptr, out.p);
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

bool readMime(const std::string& bytes, MailMessage& message, std::string& why) {
  initGMime();
  message = MailMessage{};
  if (bytes.size() > kMaxMessageBytes) {
    why = "larger than a message may be";
    return false;
  }
  Ref<GMimeStream> in(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  Ref<GMimeParser> parser(g_mime_parser_new_with_stream(in.p));
  Ref<GMimeMessage> m(g_mime_parser_construct_message(parser.p, nullptr));
  if (!m.p) {
    why = "not a MIME message";
    return false;
  }
  std::vector<MailUser> from = users(g_mime_message_get_from(m.p));
  if (from.empty() || from[0].address.empty()) {
    why = "no sender";
    return false;
  }
  message.from = from[0];
  message.to = users(g_mime_message_get_to(m.p));
  message.cc = users(g_mime_message_get_cc(m.p));
  const char* subject = g_mime_message_get_subject(m.p);
  message.subject = subject ? subject : "";
  if (GDateTime* date = g_mime_message_get_date(m.p)) message.date = time_t(g_date_time_to_unix(date));
  message.messageClass = headerText(GMIME_OBJECT(m.p), kClassHeader);
  message.taskDue = headerText(GMIME_OBJECT(m.p), kDueHeader);
  bool haveBody = false;
  if (GMimeObject* part = g_mime_message_get_mime_part(m.p)) collectParts(part, message, haveBody);
  return true;
}

}  // namespace vlm::po
