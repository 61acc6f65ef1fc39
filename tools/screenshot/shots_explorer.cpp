// "explorer-table": the Data Explorer of main-db with the orders table open;
// "explorer-query": the SQL editor after a query; "explorer-insert": the
// insert-row sheet over the users table; "explorer-mongo": a MongoDB query
// with its collection chips.
#include "Screens.h"
#include "TabShot.h"

#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "core/records/DatabaseItem.h"
#include "user/tabs/explorer/DBInsertSheet.h"
#include "user/tabs/explorer/ExplorerTab.h"

#include <QLineEdit>

namespace {

DatabaseItem database(const QString& slug, const QString& type)
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.status = QStringLiteral("running");
    d.dbType = type;
    return d;
}

class ExplorerShot : public TabShot {
public:
    enum class Mode { Table, Query, Insert, Mongo };

    ExplorerShot(const QString& token, Mode mode)
        : TabShot(
              token, CanvasNode(mode == Mode::Mongo ? database(QStringLiteral("events"), QStringLiteral("mongodb"))
                                                    : database(QStringLiteral("main-db"), QStringLiteral("postgresql"))),
              [](const TabContext& c, Session* s, QWidget* p) { return new ExplorerTab(c, s, p); },
              [this](QWidget* w) { start(static_cast<ExplorerTab*>(w)); }),
          m_mode(mode)
    {
    }

    bool ready() const { return m_ready; }
    QWidget* sheet() const
    {
        ExplorerTab* t = tab<ExplorerTab>();
        return t ? static_cast<QWidget*>(t->insertSheet()) : nullptr;
    }

private:
    void start(ExplorerTab* t)
    {
        DBStudioModel* m = t->model();
        QObject::connect(m, &DBStudioModel::finished, this, [this, t, m](const QString& key) {
            Session* s = t->session();
            if (key == QLatin1String("tables")) {
                if (m_mode == Mode::Table)
                    m->open(s->api(), QStringLiteral("orders"));
                else if (m_mode == Mode::Insert)
                    m->open(s->api(), QStringLiteral("users"));
                else if (m_mode == Mode::Query) {
                    m->setMode(DBStudioModel::Mode::Sql);
                    m->setSql(QStringLiteral("SELECT * FROM users WHERE plan = 'pro'"));
                    m->run(s->api());
                } else {
                    m->mongoTemplate(QStringLiteral("events"));
                    m->run(s->api());
                }
            } else if (key == QLatin1String("page")) {
                if (m_mode == Mode::Insert && m->beginInsert()) {
                    if (DBInsertSheet* sheet = t->insertSheet()) {
                        // Columns of other names (a server's long texts) are left empty.
                        if (QLineEdit* email = sheet->field(QStringLiteral("email")))
                            email->setText(QStringLiteral("alan@acme.dev"));
                        if (QLineEdit* name = sheet->field(QStringLiteral("name")))
                            name->setText(QStringLiteral("Alan Turing"));
                    }
                }
                m_ready = true;
            } else if (key == QLatin1String("query")) {
                m_ready = true;
            }
        });
    }

    Mode m_mode;
    bool m_ready = false;
};

QWidget* make(ShotEnv& env, ExplorerShot::Mode mode)
{
    auto* shot = new ExplorerShot(env.token, mode);
    env.settleMs = 600;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar table("explorer-table", {900, 620}, [](ShotEnv& env) { return make(env, ExplorerShot::Mode::Table); });
ShotRegistrar query("explorer-query", {900, 620}, [](ShotEnv& env) { return make(env, ExplorerShot::Mode::Query); });
ShotRegistrar mongo("explorer-mongo", {900, 620}, [](ShotEnv& env) { return make(env, ExplorerShot::Mode::Mongo); });
ShotRegistrar insert("explorer-insert", {900, 620}, [](ShotEnv& env) {
    auto* shot = static_cast<ExplorerShot*>(make(env, ExplorerShot::Mode::Insert));
    env.target = [shot]() -> QWidget* {
        QWidget* s = shot->sheet();
        return s ? s : shot;
    };
    return shot;
});

} // namespace
