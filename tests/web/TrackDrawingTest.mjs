// The arithmetic of the page's track drawing (web/altrova-track.js), under
// Node: distances by the haversine formula, the plan view's projection, the
// scale bar's round length, the texts and the layout in the drawing's box.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const Track = createRequire(import.meta.url)('../../web/altrova-track.js');

// A metre of the sphere's great circle is this many degrees.
const MetresPerDegree = (Math.PI / 180) * 6371008.8;

const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected} ± ${tolerance}`);

describe('distances', () => {
  test('the haversine distance of points whose distance is known on the sphere', () => {
    for (const { name, from, to, metres } of [
      { name: 'the same point', from: [8.5, 47.5], to: [8.5, 47.5], metres: 0 },
      { name: 'a degree north on a meridian', from: [8.5, 47.5], to: [8.5, 48.5], metres: MetresPerDegree },
      { name: 'a degree east on the equator', from: [0, 0], to: [1, 0], metres: MetresPerDegree },
      { name: 'over the 180th meridian', from: [179.5, 0], to: [-179.5, 0], metres: MetresPerDegree },
      { name: 'pole to pole', from: [0, 90], to: [0, -90], metres: 180 * MetresPerDegree },
      // On the 60th parallel a degree of longitude is 2·asin(cos 60° · sin 0.5°) radians of great circle.
      { name: 'a degree east on the 60th parallel', from: [10, 60], to: [11, 60],
        metres: 2 * Math.asin(0.5 * Math.sin(Math.PI / 360)) * 6371008.8 },
    ]) {
      near(Track.HaversineMetres(...from, ...to), metres, 1e-6, name);
    }
  });

  test('the distance along a track adds its legs, whatever the altitude', () => {
    const along = Track.DistancesAlong(Float64Array.of(0, 0, 100, 1, 0, 2000, 1, 1, 0, 1, 1, 50));
    assert.equal(along.length, 4);
    [0, MetresPerDegree, 2 * MetresPerDegree, 2 * MetresPerDegree].forEach(
      (metres, i) => near(along[i], metres, 1e-6, `point ${i}`));
    assert.deepEqual([...Track.DistancesAlong(new Float64Array(0))], []);
  });
});

describe('the plan view', () => {
  test('north is up, a degree of longitude shortened by the latitude\'s cosine, the 180th meridian crossed', () => {
    for (const { name, track, east, north } of [
      { name: 'east on the equator', track: [0, 0, 0, 2, 0, 0], east: 2 * MetresPerDegree, north: 0 },
      { name: 'north-east at 60°', track: [10, 59.5, 0, 12, 60.5, 0],
        east: 2 * MetresPerDegree * Math.cos(Math.PI / 3), north: MetresPerDegree },
      { name: 'south-west in the south', track: [-70, -33, 0, -71, -34, 0],
        east: -MetresPerDegree * Math.cos((33.5 * Math.PI) / 180), north: -MetresPerDegree },
      { name: 'east over the 180th meridian', track: [179.5, 0, 0, -179.5, 0, 0], east: MetresPerDegree, north: 0 },
    ]) {
      const [[x0, y0], [x1, y1]] = Track.PlanPoints(Float64Array.from(track));
      near(x1 - x0, east, 1e-6, `${name}: east`);
      near(y1 - y0, north, 1e-6, `${name}: north`);
      // The extent's middle is the origin.
      near(x0 + x1, 0, 1e-6, `${name}: centred east`);
      near(y0 + y1, 0, 1e-6, `${name}: centred north`);
    }
  });

  test('the scale bar\'s length is the longest of 1, 2 or 5 times a power of ten that fits', () => {
    for (const [metres, round] of [[0, 0], [0.5, 0], [1, 1], [1.9, 1], [7, 5], [19.99, 10], [20, 20], [333, 200],
                                   [4999, 2000], [5000, 5000], [12345, 10000], [99999, 50000], [NaN, 0]]) {
      assert.equal(Track.RoundScaleLength(metres), round, `${metres} m`);
    }
  });

  test('distances are written in whole metres, then kilometres to a tenth', () => {
    for (const [metres, text] of [[0, '0 m'], [999.4, '999 m'], [999.6, '1 km'], [1000, '1 km'], [1049, '1 km'],
                                  [1050, '1.1 km'], [12345, '12.3 km'], [2000, '2 km'], [1234567, '1,234.6 km']]) {
      assert.equal(Track.DistanceText(metres), text, `${metres} m`);
    }
  });
});

describe('the text alternative and the layout', () => {
  test('the summary gives the points written, the distance and the altitudes', () => {
    const degreeNorth = Float64Array.of(8.5, 47, 480.4, 8.5, 47.5, 1620, 8.5, 48, 900);
    for (const [name, track, count, text] of [
      ['a thinned track of many points', degreeNorth, 1234, 'Track of 1,234 points, 111.2 km, 480–1,620 m'],
      ['one point', Float64Array.of(8.5, 47, 480), 1, 'Track of 1 point, 0 m, 480 m'],
      ['a level track', Float64Array.of(8.5, 47, 0, 8.501, 47, 0), 2, 'Track of 2 points, 76 m, 0 m'],
      ['below the sea', Float64Array.of(35.5, 31.5, -430, 35.5, 31.51, -12), 2, 'Track of 2 points, 1.1 km, -430 to -12 m'],
    ]) {
      assert.equal(Track.TrackSummary(track, count), text, name);
    }
  });

  test('path data to a tenth of a pixel', () => {
    assert.equal(Track.PathData([[0, 0], [1.26, 2.04], [-3.35, 10]]), 'M0 0 L1.3 2 L-3.3 10');
    assert.equal(Track.PathData([]), '');
  });

  test('the layout keeps the track in its box, north up, the scale bar true to the plan', () => {
    assert.equal(Track.TrackLayout(new Float64Array(0), 600), null);
    for (const { name, track, width, bar } of [
      { name: 'a degree north', track: [8.5, 47, 500, 8.5, 48, 1500], width: 600, bar: '50 km' },
      { name: 'east at 60°, on a phone', track: [10, 60, 500, 10.5, 60.01, 400, 11, 60, 600], width: 358 },
      { name: 'one point', track: [8.5, 47, 500], width: 600 },
      { name: 'a level loop', track: [8.5, 47, 0, 8.51, 47.01, 0, 8.52, 47, 0, 8.5, 47, 0], width: 700 },
    ]) {
      const layout = Track.TrackLayout(Float64Array.from(track), width);
      const pixels = (path) => path.split(' ').map((part) => Number(part.replace(/^[ML]/, '')));
      for (const [what, path] of [['plan', layout.plan.path], ['profile', layout.profile.path]]) {
        const numbers = pixels(path);
        assert.equal(numbers.length, track.length / 3 * 2, `${name}: ${what} has every point`);
        numbers.forEach((value, i) => assert.ok(value >= 0 && value <= (i % 2 ? layout.height : width),
                                                `${name}: ${what} ${path} inside ${width} × ${layout.height}`));
      }
      const { start, end, scaleBar, pixelsPerMetre } = layout.plan;
      const plan = Track.PlanPoints(Float64Array.from(track));
      const last = plan.length - 1;
      near(end[0] - start[0], (plan[last][0] - plan[0][0]) * pixelsPerMetre, 1e-9, `${name}: east to the right`);
      near(end[1] - start[1], -(plan[last][1] - plan[0][1]) * pixelsPerMetre, 1e-9, `${name}: north up`);
      if (plan.length > 1) {
        assert.ok(scaleBar.length > 0 && scaleBar.length <= (width - 32) / 3, `${name}: scale bar ${scaleBar.length} px`);
        const metres = Track.RoundScaleLength(scaleBar.length / pixelsPerMetre * (1 + 1e-9));
        near(scaleBar.length, metres * pixelsPerMetre, 1e-6, `${name}: scale bar round`);
        assert.equal(scaleBar.label, Track.DistanceText(metres), name);
        if (bar) {
          assert.equal(scaleBar.label, bar, `${name}: the longest round length within a third of the width`);
        }
      } else {
        assert.equal(scaleBar, null, `${name}: no scale for a single point`);
      }
      const { highest, lowest } = layout.profile;
      const altitudes = track.filter((value, i) => i % 3 === 2);
      assert.equal(highest.label, `${Math.max(...altitudes).toLocaleString('en-US')} m`, name);
      if (Math.max(...altitudes) > Math.min(...altitudes)) {
        assert.equal(lowest.label, `${Math.min(...altitudes).toLocaleString('en-US')} m`, name);
        assert.ok(highest.y < lowest.y, `${name}: higher is up`);
      } else {
        assert.equal(lowest, null, `${name}: one altitude, one label`);
      }
    }
  });
});
