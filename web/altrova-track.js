// The drawing of a converted track: a plan view (north up, east to the right,
// a degree of longitude shortened by the cosine of the latitude so that shapes
// are true) and an altitude profile (altitude against distance along the
// track), from the (lon, lat, alt) triples the worker hands back. It reads
// nothing else and asks nothing of any other site. The arithmetic is kept in
// pure functions (exported for Node's tests); DrawTrack alone touches the DOM.
'use strict';

const AltrovaTrack = (() => {
  // The mean radius of the Earth, in metres.
  const EarthRadius = 6371008.8;
  const MetresPerDegree = (Math.PI / 180) * EarthRadius;
  const Numbers = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
  const OneDecimal = new Intl.NumberFormat('en-US', { minimumFractionDigits: 1, maximumFractionDigits: 1 });

  const radians = (degrees) => (degrees * Math.PI) / 180;

  // The great-circle distance between two points, in metres.
  function HaversineMetres(lon1, lat1, lon2, lat2) {
    const sinHalfLat = Math.sin(radians(lat2 - lat1) / 2);
    const sinHalfLon = Math.sin(radians(lon2 - lon1) / 2);
    const h = sinHalfLat * sinHalfLat + Math.cos(radians(lat1)) * Math.cos(radians(lat2)) * sinHalfLon * sinHalfLon;
    return 2 * EarthRadius * Math.asin(Math.min(1, Math.sqrt(h)));
  }

  // The distance from the first point to each point along the track, in
  // metres; track holds (lon, lat, alt) triples.
  function DistancesAlong(track) {
    const count = Math.floor(track.length / 3);
    const along = new Float64Array(count);
    for (let i = 1; i < count; ++i) {
      along[i] = along[i - 1] + HaversineMetres(track[3 * i - 3], track[3 * i - 2], track[3 * i], track[3 * i + 1]);
    }
    return along;
  }

  // Each point in metres east and north of the middle of the track's extent.
  // Longitudes are taken as steps from the previous point, so a track over
  // the 180th meridian stays in one piece.
  function PlanPoints(track) {
    const count = Math.floor(track.length / 3);
    const lons = new Float64Array(count);
    let minLat = Infinity;
    let maxLat = -Infinity;
    for (let i = 0; i < count; ++i) {
      let lon = track[3 * i];
      if (i > 0) {
        const step = lon - lons[i - 1];
        lon -= 360 * Math.round(step / 360);
      }
      lons[i] = lon;
      minLat = Math.min(minLat, track[3 * i + 1]);
      maxLat = Math.max(maxLat, track[3 * i + 1]);
    }
    const midLat = (minLat + maxLat) / 2;
    const midLon = (Math.min(...lons) + Math.max(...lons)) / 2;
    const eastScale = MetresPerDegree * Math.cos(radians(midLat));
    const points = [];
    for (let i = 0; i < count; ++i) {
      points.push([(lons[i] - midLon) * eastScale, (track[3 * i + 1] - midLat) * MetresPerDegree]);
    }
    return points;
  }

  // The longest round length (1, 2 or 5 times a power of ten metres) not
  // longer than the given one; 0 when there is no length to show.
  function RoundScaleLength(metres) {
    if (!(metres >= 1)) {
      return 0;
    }
    const power = 10 ** Math.floor(Math.log10(metres));
    const [step] = [5, 2, 1].filter((factor) => factor * power <= metres * (1 + 1e-12));
    return step * power;
  }

  // Whole metres below a kilometre, else kilometres to a tenth ("12.3 km",
  // "2 km" when the tenth is 0).
  function DistanceText(metres) {
    if (Math.round(metres) < 1000) {
      return `${Numbers.format(Math.round(metres))} m`;
    }
    const kilometres = Math.round(metres / 100) / 10;
    return Number.isInteger(kilometres) ? `${Numbers.format(kilometres)} km` : `${OneDecimal.format(kilometres)} km`;
  }

  // The lowest and highest altitude, in metres.
  function AltitudeRange(track) {
    let lowest = Infinity;
    let highest = -Infinity;
    for (let i = 2; i < track.length; i += 3) {
      lowest = Math.min(lowest, track[i]);
      highest = Math.max(highest, track[i]);
    }
    return [lowest, highest];
  }

  function AltitudeText([lowest, highest]) {
    const low = Math.round(lowest);
    const high = Math.round(highest);
    if (low === high) {
      return `${Numbers.format(low)} m`;
    }
    // A dash between two negative numbers would read as a third minus.
    return `${Numbers.format(low)}${low < 0 ? ' to ' : '–'}${Numbers.format(high)} m`;
  }

  // The drawing's text alternative; pointCount is the number of points
  // written, which the thinned track may hold fewer of.
  function TrackSummary(track, pointCount) {
    const along = DistancesAlong(track);
    const points = pointCount === 1 ? '1 point' : `${Numbers.format(pointCount)} points`;
    return `Track of ${points}, ${DistanceText(along[along.length - 1])}, ${AltitudeText(AltitudeRange(track))}`;
  }

  // SVG path data through the points, to one decimal place.
  function PathData(points) {
    const at = ([x, y]) => `${Math.round(x * 10) / 10} ${Math.round(y * 10) / 10}`;
    return points.map((point, index) => `${index === 0 ? 'M' : 'L'}${at(point)}`).join(' ');
  }

  // Where everything of the drawing goes, in a box of the given width (CSS
  // pixels): the plan view above, the profile below. Returns plain data for
  // DrawTrack; null for a track without a point.
  function TrackLayout(track, width) {
    const count = Math.floor(track.length / 3);
    if (count === 0) {
      return null;
    }
    const margin = 16;
    const planHeight = Math.round(Math.min(360, Math.max(180, width * 0.6)));
    const profileTop = planHeight + 12;
    const profileHeight = 140;

    // Plan: one scale for both axes, fitted to the box.
    const plan = PlanPoints(track);
    const xs = plan.map(([x]) => x);
    const ys = plan.map(([, y]) => y);
    const spanX = Math.max(...xs) - Math.min(...xs);
    const spanY = Math.max(...ys) - Math.min(...ys);
    const innerWidth = width - 2 * margin;
    const innerHeight = planHeight - 2 * margin - 24;  // room for the scale bar
    const pixelsPerMetre = Math.min(spanX > 0 ? innerWidth / spanX : Infinity, spanY > 0 ? innerHeight / spanY : Infinity);
    const scale = Number.isFinite(pixelsPerMetre) ? pixelsPerMetre : 0;
    const centreX = width / 2;
    const centreY = margin + innerHeight / 2;
    const planPixels = plan.map(([x, y]) => [centreX + x * scale, centreY - y * scale]);

    // Scale bar: a round length at most a third of the box's width.
    const barMetres = scale > 0 ? RoundScaleLength(innerWidth / 3 / scale) : 0;
    const scaleBar = barMetres > 0 ? { x: margin, y: planHeight - margin, length: barMetres * scale,
                                       label: DistanceText(barMetres) } : null;

    // Profile: distance to the right, altitude up; room on the left for
    // the altitude labels.
    const along = DistancesAlong(track);
    const total = along[count - 1];
    const [lowest, highest] = AltitudeRange(track);
    const left = margin + 64;
    const right = width - margin;
    const top = profileTop + margin;
    const bottom = profileTop + profileHeight - margin - 12;  // room for the distance
    const profilePixels = [];
    for (let i = 0; i < count; ++i) {
      const x = total > 0 ? left + (along[i] / total) * (right - left) : (left + right) / 2;
      const y = highest > lowest ? bottom - ((track[3 * i + 2] - lowest) / (highest - lowest)) * (bottom - top)
                                 : (top + bottom) / 2;
      profilePixels.push([x, y]);
    }
    return {
      width,
      height: profileTop + profileHeight,
      plan: { path: PathData(planPixels), start: planPixels[0], end: planPixels[count - 1], scaleBar,
              pixelsPerMetre: scale },
      profile: {
        path: PathData(profilePixels), left, right, top, bottom,
        highest: { y: highest > lowest ? top : (top + bottom) / 2, label: `${Numbers.format(Math.round(highest))} m` },
        lowest: highest > lowest ? { y: bottom, label: `${Numbers.format(Math.round(lowest))} m` } : null,
        distanceLabel: DistanceText(total),
      },
    };
  }

  // Draws the track into the SVG element (emptied first); nothing when the
  // track has no point. Colours come from the page's style (currentColor and
  // its CSS variables), so the drawing follows light and dark.
  function DrawTrack(svg, track, pointCount) {
    svg.replaceChildren();
    const width = Math.max(240, Math.round(svg.parentElement.clientWidth || 600));
    const layout = TrackLayout(track, width);
    if (!layout) {
      return false;
    }
    const ns = 'http://www.w3.org/2000/svg';
    const add = (parent, name, attributes, text) => {
      const element = document.createElementNS(ns, name);
      for (const [key, value] of Object.entries(attributes)) {
        element.setAttribute(key, String(value));
      }
      if (text !== undefined) {
        element.textContent = text;
      }
      parent.append(element);
      return element;
    };
    const summary = TrackSummary(track, pointCount);
    svg.setAttribute('viewBox', `0 0 ${layout.width} ${layout.height}`);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', summary);
    add(svg, 'title', {}, summary);

    const { plan, profile } = layout;
    const planGroup = add(svg, 'g', { class: 'plan' });
    add(planGroup, 'path', { class: 'track-line', d: plan.path });
    add(planGroup, 'circle', { class: 'track-start', cx: plan.start[0], cy: plan.start[1], r: 6 });
    add(planGroup, 'rect', { class: 'track-end', x: plan.end[0] - 5, y: plan.end[1] - 5, width: 10, height: 10 });
    // A mark's label goes to its right, or to its left near the right edge.
    const label = ([x, y], dy, text) => {
      const leftOfMark = x > layout.width - 64;
      add(planGroup, 'text', { x: leftOfMark ? x - 9 : x + 9, y: y + dy, 'text-anchor': leftOfMark ? 'end' : 'start' }, text);
    };
    label(plan.start, -8, 'Start');
    label(plan.end, 16, 'End');
    add(planGroup, 'text', { class: 'north', x: layout.width - 16, y: 20, 'text-anchor': 'end' }, 'N ↑');
    if (plan.scaleBar) {
      const bar = plan.scaleBar;
      add(planGroup, 'path', { class: 'scale-bar', d: `M${bar.x} ${bar.y - 5} V${bar.y} H${bar.x + bar.length} V${bar.y - 5}` });
      add(planGroup, 'text', { x: bar.x + bar.length + 6, y: bar.y }, bar.label);
    }

    const profileGroup = add(svg, 'g', { class: 'profile' });
    add(profileGroup, 'path', { class: 'axis', d: `M${profile.left} ${profile.top} V${profile.bottom} H${profile.right}` });
    add(profileGroup, 'path', { class: 'track-line', d: profile.path });
    add(profileGroup, 'text', { x: profile.left - 6, y: profile.highest.y + 5, 'text-anchor': 'end' }, profile.highest.label);
    if (profile.lowest) {
      add(profileGroup, 'text', { x: profile.left - 6, y: profile.lowest.y + 5, 'text-anchor': 'end' }, profile.lowest.label);
    }
    add(profileGroup, 'text', { x: profile.right, y: profile.bottom + 16, 'text-anchor': 'end' }, profile.distanceLabel);
    return true;
  }

  return { HaversineMetres, DistancesAlong, PlanPoints, RoundScaleLength, DistanceText, AltitudeRange, TrackSummary,
           PathData, TrackLayout, DrawTrack };
})();

if (typeof module !== 'undefined') {
  module.exports = AltrovaTrack;
}
