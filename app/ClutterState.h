#pragma once

#include "app/DuplicatesState.h"
#include "app/FindingList.h"
#include "app/ScanStopFlag.h"
#include "app/SimilarPhotosState.h"
#include "scanners/FileScanner.h"
#include "scanners/PhotoScanner.h"

#include <QCoroTask>
#include <QObject>

namespace nuvrel {

class AppState;

// My Clutter: large files, photos and duplicates. The scans run their
// scanners on background tasks; everything else runs on the main thread,
// and the Trash operations act only on results.
class ClutterState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::FindingList *largeFiles READ largeFiles CONSTANT)
    Q_PROPERTY(nuvrel::FindingList *photos READ photos CONSTANT)
    Q_PROPERTY(nuvrel::DuplicatesState *duplicates READ duplicates CONSTANT)
    Q_PROPERTY(nuvrel::SimilarPhotosState *similarPhotos READ similarPhotos CONSTANT)

public:
    explicit ClutterState(AppState &app);

    FindingList *largeFiles() const { return m_largeFiles; }
    FindingList *photos() const { return m_photos; }
    DuplicatesState *duplicates() const { return m_duplicates; }
    SimilarPhotosState *similarPhotos() const { return m_similarPhotos; }
    bool isScanning() const;

    QCoro::Task<> scanLargeFiles();
    QCoro::Task<> scanPhotoLibrary();
    // Start the scans above and return at once.
    Q_INVOKABLE void startLargeFileScan();
    Q_INVOKABLE void startPhotoScan();
    // Stops the three scans; each keeps what it found so far.
    Q_INVOKABLE void stop();
    void setPhotoScanProgress(double progress);

    // A ticked item whose move fails stays on disk but still leaves the list.
    Q_INVOKABLE void trashSelectedLargeFiles();
    Q_INVOKABLE void trashSelectedPhotos();
    // Moves one large file or photo to the Trash; the item stays listed
    // unless the move worked.
    Q_INVOKABLE bool trashLargeFile(const QString &id);
    Q_INVOKABLE bool trashPhoto(const QString &id);

private:
    void trashSelected(FindingList &list, const QString &source);
    bool trashOne(FindingList &list, const QString &id, const QString &source);

    AppState &m_app;
    FindingList *m_largeFiles;
    FindingList *m_photos;
    DuplicatesState *m_duplicates;
    SimilarPhotosState *m_similarPhotos;
    FileScanner m_fileScanner;
    PhotoScanner m_photoScanner;
    ScanStopFlag m_largeFileStop;
    ScanStopFlag m_photoStop;
};

} // namespace nuvrel
