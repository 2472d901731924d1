// A thinned copy of a run's track, for drawing it: at most TrackSampleLimit
// points, gathered as the points are written, without a second pass. The
// first and the last point written are always kept, and the others evenly:
// every Step-th point of the track, Step doubling (and every second kept
// point dropped) whenever the sample is full. Each point comes back as the
// document's coordinate line gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t TrackSampleLimit = 4096;

// A point of the sample: longitude and latitude in degrees and altitude in
// whole metres, each the number the document's text for it stands for.
struct TSampledPoint {
    double Longitude;
    double Latitude;
    double Altitude;
};

class TTrackSample {
public:
    // Forgets every point: a run starts its sample afresh.
    void Restart();

    // Takes the next point of the track. Inlined: most points are only counted.
    void Add(double longitude, double latitude, std::int32_t altitude) {
        Latest = {longitude, latitude, altitude};
        if (Count == NextKept) {
            Keep();
        }
        ++Count;
    }

    // The points kept, in track order: none for an empty track, else the
    // first, every Step-th after it, and the last.
    std::vector<TSampledPoint> Points() const;

private:
    struct TTakenPoint {
        double Longitude;
        double Latitude;
        std::int32_t Altitude;
    };

    // Keeps Latest, point number Count, or makes room when full.
    void Keep();

    // Points 0, Step, 2 * Step, ... of the track. Once they fill the
    // sample, the next point of any kind makes room, so that a last point
    // that is none of them always has a place.
    std::vector<TTakenPoint> Kept;
    std::uint64_t Step = 1;
    std::uint64_t NextKept = 0;
    std::uint64_t Count = 0;
    TTakenPoint Latest{};
};
