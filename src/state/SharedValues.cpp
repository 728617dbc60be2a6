/*
 * Creates all shared records together in one Store and hands them out as references, so the header
 * needs only their names.
 */
#include "state/SharedValues.h"

#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/Ratings.h"
#include "state/SizingValues.h"

namespace rendal {

struct SharedValues::Store {
    Paths paths;
    Ratings ratings;
    SizingValues sizing;
    Attachments attachments;
    ProjectState project;
};

SharedValues::SharedValues()
    : store_(std::make_unique<Store>()),
      paths(store_->paths),
      ratings(store_->ratings),
      sizing(store_->sizing),
      attachments(store_->attachments),
      project(store_->project)
{
}

// Defined here because the unique_ptr can delete Store only where that type is complete.
SharedValues::~SharedValues() = default;

} // namespace rendal
