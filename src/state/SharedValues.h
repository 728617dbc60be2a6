#pragma once
// The values that many windows and subsystems share, one record per concern.
// This header only names the records: a file includes the concern it reads
// or writes ("state/Paths.h", "state/Ratings.h", "state/SizingValues.h",
// "state/Attachments.h", "state/ProjectState.h"), so that a change to one
// concern recompiles only the files that use it.
#include <memory>

namespace rendal {

struct Attachments;
struct Paths;
struct ProjectState;
struct Ratings;
struct SizingValues;

struct SharedValues {
private:
    struct Store;
    std::unique_ptr<Store> store_;  // first member: the references below point into it

public:
    SharedValues();
    ~SharedValues();
    SharedValues(const SharedValues &) = delete;
    SharedValues &operator=(const SharedValues &) = delete;

    Paths &paths;              // folders and files
    Ratings &ratings;          // defect classification slots, tank conditions, their texts
    SizingValues &sizing;      // the sizing dialogs' values and the installed and required sizes
    Attachments &attachments;  // attached protocols and the drainage plan
    ProjectState &project;     // the open project, switches, the loading flag
};

} // namespace rendal
