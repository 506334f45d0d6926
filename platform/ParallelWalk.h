#pragma once

#include <QByteArray>
#include <vector>

namespace nuvrel {

// One folder of a parallel walk: an open descriptor and where the folder sits
// in the tree. The walk owns the descriptor.
struct WalkFolder
{
    int fd = -1;
    QByteArray path; // without trailing slash; kept only when the walk asks for paths
    std::vector<quint32> order; // listing positions from the root; kept only when asked
    int depth = 0; // 0 for a root
    int slot = 0; // the caller's tag, inherited by every folder below
};

// Decides what happens to each entry of a folder. Every worker has its own
// visitor, so a visitor needs no locking.
class FolderVisitor
{
public:
    virtual ~FolderVisitor() = default;
    // Called before the entries of a folder are visited, on the same worker;
    // visits that follow belong to this folder until the next call.
    virtual void enter(const WalkFolder &) {}
    // type is the listing's d_type (DT_UNKNOWN when the file system does not
    // say); position counts the folder's entries in listing order. Returns
    // whether the entry is a folder to enter.
    virtual bool visit(const WalkFolder &folder, const char *name, unsigned char type, quint32 position) = 0;
};

struct ParallelWalkOptions
{
    bool keepPaths = false;
    bool keepOrder = false;
};

// How many workers a walk uses: one per core, within reason.
int walkWorkerCount();

// Walks every root on all workers (one visitor each, visitors.size() workers;
// the calling thread is one of them). Folders are entered only on the mount
// they were reached from and never through a link; an entry that vanishes or
// cannot be opened is passed over. A worker that runs out of work takes a
// not-yet-walked folder, shallowest first, from a busy one, so both cores stay
// busy on lopsided trees. Descriptors stay bounded however deep the tree is.
// The roots' descriptors are closed when the walk returns.
void parallelWalk(std::vector<WalkFolder> roots, const std::vector<FolderVisitor *> &visitors,
                  const ParallelWalkOptions &options);

// Opens a folder of a walk: not through a link, not across a mount. -1 when
// it cannot be opened or is elsewhere.
int openSubfolder(int parentFd, const char *name);
// Opens the root of a walk, for every walk alike: a link at the root itself
// is followed, as a listing of that path would (scanners first ask the root
// policy of ScanRoots.h whether it may be); -1 when it is not a readable
// folder.
int openRootFolder(const QByteArray &path);

} // namespace nuvrel
