#pragma once

#include "core/Decode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The people of a workspace's Mesh network, their own sign-ins and the
// answer to an action on a person (same decoding rules as MeshNetwork.h).

// A device that a person signed in themselves (identity: id).
struct PGPersonDevice {
    QString id;
    QString name;
    std::optional<QString> hostname;
    std::optional<bool> online;
    std::optional<QString> lastSeen;
    std::optional<bool> signedIn;
    std::optional<QString> ipv4;
    static PGPersonDevice read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),         o.req<QString>("name"),     o.opt<QString>("hostname"),
                o.opt<bool>("online"),        o.opt<QString>("lastSeen"), o.opt<bool>("signedIn"),
                o.opt<QString>("ipv4")};
    }
    bool operator==(const PGPersonDevice&) const = default;
};

// A person as the People tab lists them (identity: userId).
struct PGPerson {
    struct Blocked {
        std::optional<QString> since;
        std::optional<QString> reason;
        std::optional<qint64> keysLeft;
        static Blocked read(const dec::Obj& o)
        {
            return {o.opt<QString>("since"), o.opt<QString>("reason"), o.opt<qint64>("keysLeft")};
        }
        bool operator==(const Blocked&) const = default;
    };
    QString userId;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> role;
    std::optional<QString> meshUser;
    std::optional<Blocked> blocked;
    QList<PGPersonDevice> devices;

    static PGPerson read(const dec::Obj& o)
    {
        return {o.req<QString>("userId"),   o.opt<QString>("name"),     o.opt<QString>("email"),
                o.opt<QString>("role"),     o.opt<QString>("meshUser"), o.opt<Blocked>("blocked"),
                o.req<QList<PGPersonDevice>>("devices")};
    }
    bool operator==(const PGPerson&) const = default;

    // What of the person's block the network has not carried out, in words:
    // "<n> device(s) still signed in", then "<k> personal key(s) still
    // work(s)"; empty when the person is not blocked.
    QStringList unfinished() const
    {
        QStringList out;
        if (!blocked)
            return out;
        qint64 n = 0;
        for (const PGPersonDevice& d : devices)
            if (d.signedIn.value_or(false))
                ++n;
        if (n > 0)
            out << QString::number(n) + QStringLiteral(" device") + (n == 1 ? QString() : QStringLiteral("s"))
                       + QStringLiteral(" still signed in");
        const qint64 k = blocked->keysLeft.value_or(0);
        if (k > 0)
            out << QString::number(k) + QStringLiteral(" personal key") + (k == 1 ? QString() : QStringLiteral("s"))
                       + QStringLiteral(" still work") + (k == 1 ? QStringLiteral("s") : QString());
        return out;
    }
};

// GET ".../mesh/people".
struct PGPeople {
    struct Unlinked {
        QString meshUser;
        QList<PGPersonDevice> devices;
        static Unlinked read(const dec::Obj& o)
        {
            return {o.req<QString>("meshUser"), o.req<QList<PGPersonDevice>>("devices")};
        }
        bool operator==(const Unlinked&) const = default;
    };
    QList<PGPerson> people;
    QList<PGPerson> former;
    QList<Unlinked> unlinked;
    static PGPeople read(const dec::Obj& o)
    {
        return {o.req<QList<PGPerson>>("people"), o.req<QList<PGPerson>>("former"),
                o.req<QList<Unlinked>>("unlinked")};
    }
};

// One account sign-in of a device (identity: id).
struct PGSignIn {
    struct Dev {
        QString name;
        std::optional<QString> hostname;
        static Dev read(const dec::Obj& o) { return {o.req<QString>("name"), o.opt<QString>("hostname")}; }
        bool operator==(const Dev&) const = default;
    };
    struct Who {
        std::optional<QString> name;
        std::optional<QString> email;
        static Who read(const dec::Obj& o) { return {o.opt<QString>("name"), o.opt<QString>("email")}; }
        bool operator==(const Who&) const = default;
    };
    QString id;
    QString status;
    std::optional<Dev> device;
    std::optional<QString> createdAt;
    std::optional<QString> expiresAt;
    std::optional<Who> person;
    static PGSignIn read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),         o.req<QString>("status"),    o.opt<Dev>("device"),
                o.opt<QString>("createdAt"),  o.opt<QString>("expiresAt"), o.opt<Who>("person")};
    }
    bool operator==(const PGSignIn&) const = default;
};

// GET ".../mesh/signins" (null: no record).
struct PGSignIns {
    QList<PGSignIn> signIns;
    static PGSignIns read(const dec::Obj& o) { return {o.req<QList<PGSignIn>>("signIns")}; }
};

// The answer to an action on a person, read leniently from a successful
// reply: it never fails. An "incomplete" object always means the network
// refused part of the action, whatever names it lists: a "devices" or
// "keys" member that is missing or not a list counts as no names, and
// elements that are not texts are skipped. (Reading such a reply as a
// complete action would report a device that is still signed in after a
// block as cut off.)
struct PGBlockResult {
    struct Inc {
        QStringList devices;
        QStringList keys;
        bool operator==(const Inc&) const = default;
    };
    std::optional<Inc> incomplete;

    static PGBlockResult fromBody(const QByteArray& body);
    bool operator==(const PGBlockResult&) const = default;
};
