// The error-text judge: for any status and body, API::check follows its
// order (401 first, 2xx passes, then the body's "message", 403's own text,
// "error", and the generic text) and every error has a text to show.

#include "FuzzKit.h"

#include "core/API.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    HttpReply reply;
    // Mostly statuses a server could send; now and then anything at all.
    const int raw = data[0] | (data[1] << 8);
    reply.status = (raw & 0x8000) ? int(int16_t(uint16_t(raw))) : raw % 600;
    reply.body = fuzz::bytes(data + 2, size - 2);

    const std::optional<APIError> e = API::check(reply);
    if (reply.status >= 200 && reply.status <= 299) {
        FUZZ_REQUIRE(!e, "a 2xx reply was refused");
        return 0;
    }
    FUZZ_REQUIRE(e.has_value(), "a failed reply passed");
    FUZZ_REQUIRE(!e->text().isEmpty(), "an error without a text");
    if (reply.status == 401) {
        FUZZ_REQUIRE(e->kind() == APIError::Kind::Unauthorized, "401 is not the end of the session");
        return 0;
    }
    QJsonObject o;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (doc.isObject())
        o = doc.object();
    const QJsonValue message = o.value(QLatin1String("message"));
    const QJsonValue error = o.value(QLatin1String("error"));
    const QString m = message.isString() ? message.toString() : QString();
    if (!m.isEmpty()) {
        FUZZ_REQUIRE(e->kind() == APIError::Kind::Http && e->text() == m, "the message was not used");
    } else if (reply.status == 403) {
        FUZZ_REQUIRE(e->kind() == APIError::Kind::Forbidden, "403 without a message is not 'not allowed'");
    } else if (error.isString() && !error.toString().isEmpty()) {
        FUZZ_REQUIRE(e->text() == error.toString(), "the error text was not used");
    } else {
        FUZZ_REQUIRE(e->text() == QStringLiteral("Request failed (%1).").arg(reply.status), "not the generic text");
    }
    // A refusal and a 403 keep the status they came with.
    const bool keepsStatus = e->kind() == APIError::Kind::Http || e->kind() == APIError::Kind::Forbidden;
    FUZZ_REQUIRE(e->status() == (keepsStatus ? reply.status : 0), "the status was lost");

    // Every other error has a text too.
    for (const APIError& other : {APIError::decoding(QString::fromUtf8(reply.body)), APIError::transport(QString()),
                                  APIError::timedOut(), APIError::cancelled(), APIError::badUrl(QString()),
                                  APIError::badBody(), APIError::tooLarge(), APIError::forbidden()})
        FUZZ_REQUIRE(!other.text().isEmpty(), "an error kind without a text");
    return 0;
}
