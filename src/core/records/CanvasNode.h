#pragma once

#include "core/records/DatabaseItem.h"
#include "core/records/ServiceItem.h"

#include <QString>

#include <variant>

// One node of a project's canvas: a listed service or a listed database.
// Its identity is the id of the record it carries.
class CanvasNode {
public:
    enum class Kind { Service, Database };

    CanvasNode() = default; // an empty service node
    CanvasNode(ServiceItem service) : m_item(std::move(service)) {}
    CanvasNode(DatabaseItem database) : m_item(std::move(database)) {}

    Kind kind() const { return isService() ? Kind::Service : Kind::Database; }
    bool isService() const { return std::holds_alternative<ServiceItem>(m_item); }
    bool isDatabase() const { return !isService(); }

    // The carried record; nullptr when the node is of the other kind.
    const ServiceItem* service() const { return std::get_if<ServiceItem>(&m_item); }
    const DatabaseItem* database() const { return std::get_if<DatabaseItem>(&m_item); }

    const QString& id() const { return std::visit([](const auto& r) -> const QString& { return r.id; }, m_item); }
    const QString& name() const
    {
        return std::visit([](const auto& r) -> const QString& { return r.name; }, m_item);
    }
    const QString& slug() const
    {
        return std::visit([](const auto& r) -> const QString& { return r.slug; }, m_item);
    }

    bool operator==(const CanvasNode&) const = default;

private:
    std::variant<ServiceItem, DatabaseItem> m_item;
};
