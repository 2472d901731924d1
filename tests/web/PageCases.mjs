// What the page's tests in every browser share: logs written as the tests
// need them, altrova-convert's document for a page's settings, and the
// table of cases whose documents the page must write byte for byte as
// altrova-convert does.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export const Header = 'Index,Date,Time,Flags,Alt_m,Speed,Heading,Climb,Temp,Fix,Latitude,NS,Longitude,EW,Sats,HDOP,GpsAlt_m,Check';
export const FeetHeader = 'Index,Date,Time,Flags,AltF,Speed,Heading,Climb,Temp,Fix,Latitude,NS,Longitude,EW,Sats,HDOP,GpsAltF,Check';

// writeLog(name, lines, lineEnd, tail) writes a log into the folder, its
// lines joined by the given line end, and gives its path.
export function LogWriter(folder) {
  return (name, lines, lineEnd = '\r\n', tail = lineEnd) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, Buffer.from(lines.join(lineEnd) + tail, 'latin1'));
    return file;
  };
}

// One record with the fields the conversion reads.
export function record(index, { alt = 500 + index * 7, lat = 4730.5 + index * 0.0137, ns = 'N', lon = 830.25 + index * 0.0211,
                                ew = 'E', gps = 510 + index * 5 } = {}) {
  const latitude = typeof lat === 'number' ? lat.toFixed(4) : lat;
  const longitude = typeof lon === 'number' ? lon.toFixed(4).padStart(10, '0') : lon;
  return [index, '2024-06-01', `10:00:${String(index % 60).padStart(2, '0')}.5`, 'A', alt, 42, 35, 1.5, 18.5, 3,
          latitude, ns, longitude, ew, 9, 0.9, gps, 'x7'].join(',');
}

export function records(count, from = 0, fields = {}) {
  return Array.from({ length: count }, (unused, i) => record(from + i, fields));
}

// altrova-convert's document for the page's settings, run in the work folder.
export function NativeDocument(convert, work, writeLog, settings) {
  const output = path.join(work, 'native.kml');
  fs.rmSync(output, { force: true });
  const descriptionFile = path.join(work, 'description.txt');
  fs.writeFileSync(descriptionFile, (settings.description || '').replace(/\n/g, '\r\n'));
  const altitude = ['barometer', 'gps', 'ground'][settings.altitude || 0];
  const args = ['-o', output, '--altitude', altitude, '--offset', settings.zOffset ?? '0',
                '--description-file', descriptionFile];
  if (settings.feet) {
    args.push('--feet');
  }
  // altrova-convert wants at least one log; a log of a header alone adds
  // nothing to the document, as no log at all does.
  const files = settings.files && settings.files.length ? settings.files : [writeLog('header-only.csv', [Header])];
  args.push('--', ...files);
  const run = spawnSync(convert, args, { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return fs.readFileSync(output);
}

// The byte-identity table: { name, settings (or a function making them),
// also: variations of the settings }, each converted with the output name
// as the page starts (track.kml).
export function ByteIdentityCases({ writeLog, repository }) {
  const feetLog = () => writeLog('feet.csv', [FeetHeader, ...records(6)]);
  const metreLog = () => writeLog('metres.csv', [Header, ...records(5, 100)], '\n');
  return [
    { name: 'the sample log, as the page starts', settings: { files: [path.join(repository, 'samples/flight.csv')] } },
    { name: 'a feet header, then a metre file', settings: () => ({ files: [feetLog(), metreLog()] }) },
    { name: 'GPS altitude from a feet column', settings: () => ({ files: [feetLog()], altitude: 1 }) },
    { name: 'ground clamp, forced feet and a negative offset',
      settings: () => ({ files: [metreLog()], altitude: 2, feet: true, zOffset: '-20' }) },
    { name: 'an offset with a unit and a fraction', settings: () => ({ files: [metreLog()], zOffset: ' 15m' }),
      also: [{ zOffset: '12.7' }, { zOffset: 'high' }, { zOffset: '+4294967302' }] },
    { name: 'blanks around and inside fields',
      settings: () => ({ files: [writeLog('blanks.csv', [
        Header, '1,2,3,4,5 00,6,7,8,9,10,4730.5000, N ,00830.2500,E,14,15,1620',
        ...records(3, 7).map((line) => line.replace(/,/g, ' ,\t')), '  ', '\t',
      ])] }) },
    { name: 'bad records among good ones',
      settings: () => ({ files: [writeLog('bad.csv', [
        Header, record(1), record(2, { ns: 'n' }), record(3, { ew: 'East' }), record(4, { ns: 'North' }),
        record(5, { lat: -4730.5 }), record(6, { lat: '' }), record(7, { lon: 'abc' }), '1,2,3', '',
        record(8, { lat: 0.00001 }), 'x'.repeat(300) + ',' + record(9), record(10, { alt: '' }),
        record(11, { ns: 'S', ew: 'W' }), record(12, { lat: '1e999' }), record(13).slice(0, 40),
        record(14, { gps: '' }),
      ])], altitude: 1 }) },
    { name: 'CR LF, LF alone, a bare CR and an end-of-file mark',
      settings: () => ({ files: [
        writeLog('crlf.csv', [Header, ...records(3)], '\r\n'),
        writeLog('lf.csv', [Header, ...records(3, 20)], '\n', ''),
        writeLog('cr.csv', [Header, ...records(3, 40)], '\r\r\n'),
        writeLog('eof.csv', [Header, ...records(2, 60), '\x1a' + record(62), record(63)], '\r\n'),
      ] }) },
    { name: 'a multi-line description in several scripts',
      settings: { files: [path.join(repository, 'samples/flight.csv')], description: 'Lake Zürich\nDay 2 ✈ <&>\n' } },
    { name: 'no logs at all', settings: { files: [] } },
  ];
}
