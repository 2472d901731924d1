#include "TrackSample.h"

#include "KmlTrackDocument.h"

void TTrackSample::Restart() {
    Kept.clear();
    Step = 1;
    NextKept = 0;
    Count = 0;
    Latest = {};
}

void TTrackSample::Keep() {
    if (Kept.size() == TrackSampleLimit) {
        // A point beyond the full sample: every second kept point goes, and
        // those left are every (2 * Step)-th point of the track, from the
        // first. The new point is kept when it is one of those too, and is
        // the last point otherwise.
        std::size_t left = 0;
        for (std::size_t i = 0; i < Kept.size(); i += 2) {
            Kept[left++] = Kept[i];
        }
        Kept.resize(left);
        Step *= 2;
        NextKept = Kept.size() * Step;
        if (Count != NextKept) {
            return;
        }
    }
    if (Kept.empty()) {
        Kept.reserve(TrackSampleLimit);
    }
    Kept.push_back(Latest);
    // A full sample takes no further point, not even a last one, without
    // making room.
    NextKept = Kept.size() == TrackSampleLimit ? Count + 1 : NextKept + Step;
}

std::vector<TSampledPoint> TTrackSample::Points() const {
    std::vector<TSampledPoint> points;
    if (Count == 0) {
        return points;
    }
    const auto written = [](const TTakenPoint& point) {
        return TSampledPoint{WrittenCoordinate(point.Longitude), WrittenCoordinate(point.Latitude),
                             static_cast<double>(point.Altitude)};
    };
    points.reserve(Kept.size() + 1);
    for (const TTakenPoint& point : Kept) {
        points.push_back(written(point));
    }
    // The last point added is the last kept one when its number is a
    // multiple of Step; otherwise it joins them.
    if ((Count - 1) % Step != 0) {
        points.push_back(written(Latest));
    }
    return points;
}
