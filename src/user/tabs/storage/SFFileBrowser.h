#pragma once

#include "core/API.h"
#include "core/records/storage/SFStorageRecords.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <optional>

class PGBanner;
class PGButton;
class PGIcon;
class QHBoxLayout;
class Label;
class QListView;
class QStackedWidget;
class RequestScope;
class SFFileModel;

// The sheet that shows the files of one volume: one folder at a time, with a
// breadcrumb, Up, Refresh, New folder, Upload (also by dropping files), and
// per entry open/preview, download, rename and delete.
//
// Every entry action works on the full path of the entry as it was listed
// when the action was pressed, and an upload batch writes into the folder it
// started in, whatever the user browses meanwhile.
class SFFileBrowser : public QDialog {
    Q_OBJECT
public:
    static constexpr qint64 PreviewLimit = 25000000;
    static constexpr int ImageAllocationMB = 256;

    // The pending name dialog.
    struct Prompt {
        enum class Kind { Rename, Mkdir };
        Kind kind;
        QString folder; // where the entry lives / the folder is made
        std::optional<SFFileEntry> entry;
    };

    // `longLived` owns work that must finish when the sheet closes (changes,
    // uploads, downloads); the listing and the preview belong to the sheet.
    SFFileBrowser(const API& api, const ApiPath& base, const SFVolume& volume, QObject* longLived,
                  QWidget* parent = nullptr);

    static QStringList segments(const QString& path);
    static QString joinPath(const QString& folder, const QString& name);
    static bool isImage(const QString& name);
    static QString stamp(std::optional<double> mtime);
    static ApiPath listPath(const ApiPath& base, const QString& folder);
    static ApiPath uploadPath(const ApiPath& base, const QString& folder, const QString& fileName);
    static ApiPath contentPath(const ApiPath& base, const QString& entryPath, bool download);
    // The files of a drop: local files only, no folders, in dropped order.
    static QStringList droppedFiles(const QList<QUrl>& urls);

    // State.
    QString path() const { return m_path; }
    QString entriesFolder() const { return m_entriesFolder; }
    const QList<SFFileEntry>& entries() const { return m_entries; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> problem() const { return m_problem; }
    std::optional<QString> busy() const { return m_busy; }
    bool isUploading() const { return m_uploading; }
    std::optional<Prompt> prompt() const { return m_prompt; }
    bool hasPreview() const { return m_preview.has_value(); }
    QImage previewImage() const { return m_preview ? m_preview->second : QImage(); }

    // Actions (the controls call these; so do the tests).
    void load(const QString& folder);
    void up();
    void refreshListing() { load(m_path); }
    void goToSegment(int index); // -1: home
    void beginMkdir();
    void beginRename(const SFFileEntry& e);
    void submitPrompt(const QString& text);
    void cancelPrompt();
    void upload(const QStringList& files);
    void chooseUpload();
    void openEntry(const SFFileEntry& e);
    void askDelete(const SFFileEntry& e);
    void download(const SFFileEntry& e);
    void closePreview();

    QListView* listView() const { return m_list; }
    QWidget* previewOverlay() const { return m_overlay; }

signals:
    void listed();                             // a listing ended (either way)
    void actionFinished(const QString& key);   // mkdir, rename, delete, upload, preview, download

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString fullPath(const SFFileEntry& e) const { return joinPath(m_entriesFolder, e.name); }
    void mkdirIn(const QString& folder, const QString& name);
    void renameAt(const QString& folder, const SFFileEntry& e, const QString& newName);
    void removeAt(const QString& entryPath, const QString& name);
    void downloadAt(const QString& entryPath, const QString& name);
    void previewAt(const QString& entryPath, const QString& name);
    void reloadThen(std::function<void()> then);
    void finishAction(const QString& key, const std::optional<QString>& problem);
    void build();
    void refresh();
    void refreshCrumbs();
    void showPromptDialog();
    void rowAction(const QModelIndex& index, int action);

    API m_api;
    ApiPath m_base;
    SFVolume m_volume;
    QPointer<QObject> m_longLived;
    RequestScope* m_listScope;

    QString m_path;
    QString m_entriesFolder;
    QList<SFFileEntry> m_entries;
    bool m_loading = true;
    std::optional<QString> m_problem;
    std::optional<QString> m_busy;
    bool m_uploading = false;
    bool m_dropping = false;
    std::optional<std::pair<QString, QImage>> m_preview;
    std::optional<Prompt> m_prompt;

    SFFileModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listArea = nullptr;
    QHBoxLayout* m_crumbs = nullptr;
    PGIcon* m_upButton = nullptr;
    PGButton* m_uploadButton = nullptr;
    PGBanner* m_banner = nullptr;
    Label* m_footer = nullptr;
    QWidget* m_overlay = nullptr;
    Label* m_overlayImage = nullptr;
    Label* m_overlayName = nullptr;
};
