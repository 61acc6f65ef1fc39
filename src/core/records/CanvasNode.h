#pragma once

#include "core/records/DatabaseItem.h"
#include "core/records/ServiceItem.h"

#include <QString>

#include <memory>

// One node of a project's canvas: a listed service or a listed database.
// Its identity is the id of the record it carries.
//
// The record is shared, never copied: a node made with shared() points into
// a list owned elsewhere (the canvas's thousands of nodes then cost a
// pointer each, and copying a node costs no copy of its texts).
class CanvasNode {
public:
    enum class Kind { Service, Database };

    CanvasNode() : m_service(std::make_shared<const ServiceItem>()) {} // an empty service node
    CanvasNode(ServiceItem service) : m_service(std::make_shared<const ServiceItem>(std::move(service))) {}
    CanvasNode(DatabaseItem database) : m_database(std::make_shared<const DatabaseItem>(std::move(database))) {}

    // A node of `item`, which `owner` keeps alive (an entry of a list that
    // `owner` holds).
    static CanvasNode shared(const std::shared_ptr<const void>& owner, const ServiceItem& item)
    {
        CanvasNode n(nullptr);
        n.m_service = std::shared_ptr<const ServiceItem>(owner, &item);
        return n;
    }
    static CanvasNode shared(const std::shared_ptr<const void>& owner, const DatabaseItem& item)
    {
        CanvasNode n(nullptr);
        n.m_database = std::shared_ptr<const DatabaseItem>(owner, &item);
        return n;
    }

    Kind kind() const { return isService() ? Kind::Service : Kind::Database; }
    bool isService() const { return m_service != nullptr; }
    bool isDatabase() const { return !isService(); }

    // The carried record; nullptr when the node is of the other kind.
    const ServiceItem* service() const { return m_service.get(); }
    const DatabaseItem* database() const { return m_database.get(); }

    const QString& id() const { return m_service ? m_service->id : m_database->id; }
    const QString& name() const { return m_service ? m_service->name : m_database->name; }
    const QString& slug() const { return m_service ? m_service->slug : m_database->slug; }

    // Nodes of the same kind whose records are equal.
    bool operator==(const CanvasNode& o) const
    {
        if (isService() != o.isService())
            return false;
        if (m_service)
            return m_service == o.m_service || *m_service == *o.m_service;
        return m_database == o.m_database || *m_database == *o.m_database;
    }

private:
    explicit CanvasNode(std::nullptr_t) {}

    std::shared_ptr<const ServiceItem> m_service;
    std::shared_ptr<const DatabaseItem> m_database;
};
