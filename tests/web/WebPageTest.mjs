// The web page in headless Chromium, served from 127.0.0.1: every document it
// offers for download is byte for byte what altrova-convert writes with the
// same settings; large logs are read in place with the progress bar moving and
// the tab's memory bounded, and runs in a row leave no document behind; Cancel and files that cannot be read leave no
// download; the page asks nothing of any other origin (the browser's own
// requests go to the test's server as its proxy, which refuses them); screen
// readers are told of the list's changes and of an unusable output name; the
// worker hands the page what each log made and a sample of the track that
// agrees with the document; and axe-core, run in the page, finds nothing to
// fault after a run, in light and in dark colours; the page installs as an
// app, converts with no network once visited, and a new build replaces the
// old one's cache. Where the browser offers a save picker, the page saves
// into the picked file instead, through a scratch file its worker writes as
// the document is made: the picker alone is replaced (headless Chromium
// shows none), and the same byte-identity table, a failed, a cancelled and a
// large run are checked against the picked file, with no copy of the
// document held in memory and no scratch file left.
//
// Environment: ALTROVA_WEB_SITE (the page's folder), ALTROVA_CONVERT (the
// native altrova-convert), ALTROVA_BENCH (ConversionBench, which writes the
// large logger-shaped log), ALTROVA_ARTIFACTS (where the screenshot goes),
// CHROMIUM (default /usr/bin/chromium), ALTROVA_WEB_LARGE_MB (default 200).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { ByteIdentityCases, FeetHeader, Header, LogWriter, NativeDocument, record, records } from './PageCases.mjs';
import { clearPrivateFiles, digestPrivateFile, fillPage, launchBrowser, memoryOf, offerDownloadOnly, pickIntoPrivateFiles,
         privateFileNames, readPrivateFile, rendererProcesses as harnessRendererProcesses, replaceText, startServer,
         waitForOutcome, writePrivateFile } from './PageHarness.mjs';

const site = process.env.ALTROVA_WEB_SITE;
const convert = process.env.ALTROVA_CONVERT;
const bench = process.env.ALTROVA_BENCH;
const artifacts = process.env.ALTROVA_ARTIFACTS;
const largeMb = Number(process.env.ALTROVA_WEB_LARGE_MB || 200);
const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'altrova-web-'));
const downloadFolder = path.join(work, 'downloads');
const logFolder = path.join(work, 'logs');
fs.mkdirSync(downloadFolder);
fs.mkdirSync(logFolder);

let server;
let chromium;
let page;
// Every request of the pages and of their workers.
const pageRequests = [];

// A page that offers its document as a download, as in a browser without a
// save picker; with savePicker, one whose picker picks a file of the
// origin's private file system (pickIntoPrivateFiles).
async function openPage({ savePicker = false } = {}) {
  const opened = await chromium.browser.newPage();
  await (savePicker ? pickIntoPrivateFiles(opened) : offerDownloadOnly(opened));
  opened.on('pageerror', (error) => console.error('page error:', error.message));
  opened.on('request', (request) => pageRequests.push(request.url()));
  // Puppeteer holds a new worker until its handlers are set, so the worker's
  // first request is seen too.
  opened.on('workercreated', (worker) => {
    worker.client.on('Network.requestWillBeSent', ({ request }) => pageRequests.push(request.url));
    worker.client.send('Network.enable').catch(() => {});
  });
  return opened;
}

before(async () => {
  assert.ok(site && convert && bench, 'ALTROVA_WEB_SITE, ALTROVA_CONVERT and ALTROVA_BENCH must be set');
  server = await startServer(site);
  chromium = await launchBrowser(downloadFolder, server.port);
  page = await openPage();
});

after(async () => {
  if (chromium) {
    await chromium.close();
  }
  if (server) {
    await server.close();
  }
  fs.rmSync(work, { recursive: true, force: true });
});

const writeLog = LogWriter(logFolder);
const nativeDocument = (settings) => NativeDocument(convert, work, writeLog, settings);

// Runs the page with the settings; returns its outcome and the downloads it
// started meanwhile, each finished.
async function convertOnPage(settings, { pressEnterIn, beforeConvert } = {}) {
  await fillPage(page, server.origin, settings);
  if (beforeConvert) {
    await beforeConvert();
  }
  const before = chromium.downloads.length;
  if (pressEnterIn) {
    await page.focus(pressEnterIn);
    await page.keyboard.press('Enter');
  } else {
    await page.click('#convertBtn');
  }
  const text = await waitForOutcome(page);
  if (text.startsWith(Complete)) {
    // The browser reports the download a little after the page starts it.
    while (chromium.downloads.length === before) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
  const started = chromium.downloads.slice(before);
  const documents = [];
  for (const download of started) {
    documents.push({ name: download.name, bytes: await download.done });
  }
  return { text, documents };
}

// Drops the files onto the page's heading as a user drags them from a folder.
async function dropFiles(files) {
  const contents = files.map((file) => [path.basename(file), fs.readFileSync(file, 'latin1')]);
  await page.evaluate((named) => {
    const transfer = new DataTransfer();
    for (const [name, text] of named) {
      transfer.items.add(new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
    }
    const target = document.querySelector('h1');
    target.dispatchEvent(new DragEvent('dragenter', { bubbles: true, dataTransfer: transfer }));
    target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, contents);
}

// The names the list shows, in its order.
function listedNames() {
  return page.$$eval('#inputList .name', (items) => items.map((item) => item.textContent));
}

// Drags files and folders of the disk onto the page's heading and drops them,
// through the browser's own input: it makes of them what it makes of a drop
// from a file manager (a folder an entry of its own).
async function dropFromDisk(paths) {
  const session = await page.createCDPSession();
  try {
    const box = await (await page.$('h1')).boundingBox();
    const data = { items: [], files: paths, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await session.send('Input.dispatchDragEvent', { type, x: box.x + 5, y: box.y + 5, data });
    }
  } finally {
    await session.detach();
  }
}

// The first words of every outcome of a run that wrote its document.
const Complete = 'Conversion Complete';

// The name the browser gives a download the page offers under the name.
async function browserSavedName(name) {
  const before = chromium.downloads.length;
  await page.evaluate((offered) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(['x'], { type: 'application/xml' }));
    link.download = offered;
    document.body.append(link);
    link.click();
    link.remove();
  }, name);
  while (chromium.downloads.length === before) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  await chromium.downloads[before].done;
  return chromium.downloads[before].name;
}

// The (lon, lat, alt) points of a document's coordinates.
function documentPoints(bytes) {
  const points = [];
  for (const [, block] of bytes.toString('utf8').matchAll(/<coordinates>([^<]*)<\/coordinates>/g)) {
    for (const line of block.split('\n').map((text) => text.trim()).filter((text) => text !== '')) {
      points.push(line.split(',').map(Number));
    }
  }
  return points;
}

// The outcome's lines, each with whether it is a warning.
function outcomeLines() {
  return page.$$eval('#outcome p', (lines) => lines.map(
    (line) => (line.classList.contains('warning') ? `warning: ${line.textContent}` : line.textContent)));
}

// The drawing as the page shows it: whether its figure shows, what the
// SVG holds, and its name and role as assistive tools have them.
async function trackDrawing() {
  const shown = await page.$eval('#trackFigure', (figure) => figure.checkVisibility());
  const parts = await page.$$eval('#trackDrawing *', (elements) => elements.map((element) => element.localName));
  const node = await page.accessibility.snapshot({ root: await page.$('#trackDrawing'), interestingOnly: false });
  return { shown, parts, role: node && node.role, name: node && node.name };
}

function assertSameDocument(actual, expected, what) {
  assert.ok(Buffer.compare(actual, expected) === 0,
            `${what}: the page's document (${actual.length} bytes) differs from altrova-convert's (${expected.length} bytes)`);
}

describe('the page converts as altrova-convert does', () => {
  const cases = ByteIdentityCases({ writeLog, repository });

  for (const testCase of cases) {
    test(testCase.name, async () => {
      const base = typeof testCase.settings === 'function' ? testCase.settings() : testCase.settings;
      for (const variation of [{}, ...(testCase.also || [])]) {
        const settings = { ...base, ...variation };
        const { text, documents } = await convertOnPage(settings);
        assert.ok(text.startsWith(Complete), `${text} ${JSON.stringify(variation)}`);
        assert.deepEqual(documents.map((document) => document.name), ['track.kml']);
        assertSameDocument(documents[0].bytes, nativeDocument(settings), `${testCase.name} ${JSON.stringify(variation)}`);
      }
    });
  }

  test('several logs in the order the list shows after moving and removing', async () => {
    const first = writeLog('first.csv', [Header, ...records(3, 0)]);
    const second = writeLog('second.csv', [FeetHeader, ...records(3, 10)]);
    const third = writeLog('third.csv', [Header, ...records(3, 20)]);
    const spare = writeLog('spare.csv', [Header, ...records(3, 30)]);
    // Listed as third, first, spare, second; the third moves down once, the
    // spare goes, the second moves up twice: second, first, third.
    const { text, documents } = await convertOnPage({ files: [third, first, spare, second] }, {
      beforeConvert: async () => {
        // A click selects a log; the buttons act on the selected one.
        await page.click('#inputList li:nth-child(1)');
        await page.click('#downBtn');
        await page.click('#inputList li:nth-child(3)');
        await page.click('#removeBtn');
        await page.click('#inputList li:nth-child(3)');
        await page.click('#upBtn');
        // The keyboard stays on the button, the moved log selected: Enter
        // moves it again.
        await page.keyboard.press('Enter');
        assert.deepEqual(await listedNames(), ['second.csv', 'first.csv', 'third.csv']);
      },
    });
    assert.ok(text.startsWith(Complete), text);
    assertSameDocument(documents[0].bytes, nativeDocument({ files: [second, first, third] }), 'moved logs');
  });

  test('logs dropped onto the page join the list after those added, in the order dropped', async () => {
    const added = writeLog('added.csv', [Header, ...records(3, 0)]);
    const dropped = [writeLog('dropped1.csv', [FeetHeader, ...records(3, 10)]),
                     writeLog('dropped2.csv', [Header, ...records(3, 20)], '\n')];
    const { text, documents } = await convertOnPage({ files: [added] }, {
      beforeConvert: async () => {
        await dropFiles(dropped);
        const names = await page.$$eval('#inputList .name', (items) => items.map((item) => item.textContent));
        assert.deepEqual(names, ['added.csv', 'dropped1.csv', 'dropped2.csv']);
      },
    });
    assert.ok(text.startsWith(Complete), text);
    assertSameDocument(documents[0].bytes, nativeDocument({ files: [added, ...dropped] }), 'dropped logs');
  });

  test('the output name is completed by the window\'s rule, shown as saved, and Enter converts', async () => {
    const log = path.join(repository, 'samples/flight.csv');
    for (const [typed, expected] of [['flight', 'flight.kml'], ['flight.txt', 'flight.txt'], ['day 2', 'day 2.kml'],
                                     ['Zürich ✈ #3', 'Zürich ✈ #3.kml'], ['a..b', 'a..b']]) {
      const { text, documents } = await convertOnPage({ files: [log], outputName: typed }, {
        pressEnterIn: '#outputEdit',
        beforeConvert: async () => assert.equal(await page.$eval('#outputSavedName', (element) => element.textContent),
                                                `Saved as ${expected}`, typed),
      });
      assert.ok(text.startsWith(Complete), `${text}: ${typed}`);
      assert.equal(await page.$eval('#outputEdit', (element) => element.value), expected);
      assert.equal(documents.length, 1, typed);
      // The name the browser saves under is the name the page showed.
      assert.equal(documents[0].name, expected);
      assertSameDocument(documents[0].bytes, nativeDocument({ files: [log] }), typed);
    }
  });

  test('an output name the browser would change is marked invalid, takes the focus and converts nothing', async () => {
    const log = path.join(repository, 'samples/flight.csv');
    const Nameless = 'Type a name for the output file';
    const Folder = (separator) => `Type a name without "${separator}": the document goes straight into the browser's ` +
                                  'download folder, not into a folder of it';
    const Replaced = (character) => `Type a name without "${character}": the browser would save it as "_"`;
    const Blanks = 'Type a name without blanks at its start or end: the browser would save them as "_"';
    const Stops = 'Type a name without a full stop at its start or end: the browser would leave it out';
    for (const [typed, missing, press] of [['', Nameless, 'click'], ['', Nameless, 'Enter'], ['   ', Nameless, 'click'],
                                           ['..', Nameless, 'click'], ['logs/', Nameless, 'Enter'],
                                           ['.kml', 'Type a name before .kml', 'click'],
                                           [' ..kml', 'Type a name before .kml', 'click'],
                                           ['logs\\.txt', 'Type a name before .txt', 'Enter'],
                                           ['a/b', Folder('/'), 'click'], ['my.logs\\day', Folder('\\'), 'Enter'],
                                           ['day:2', Replaced(':'), 'click'], ['what?', Replaced('?'), 'Enter'],
                                           ['a|b', Replaced('|'), 'click'], ['"quoted"', Replaced('"'), 'click'],
                                           ['zero\u200bwidth', 'Type a name without the invisible character U+200B: ' +
                                            'the browser would save it as "_"', 'click'],
                                           [' day', Blanks, 'click'], ['day.kml ', Blanks, 'Enter'],
                                           ['day.', Stops, 'click'], ['.day.kml', Stops, 'click'],
                                           ['~day', 'Type a name without "~" at its start or end: the browser would ' +
                                            'save it as "_"', 'click']]) {
      const what = `${JSON.stringify(typed)} by ${press}`;
      // The browser itself would save a document of that name under another.
      const completed = typed.includes('.') ? typed : `${typed}.kml`;
      assert.notEqual(await browserSavedName(completed), completed, `the browser changes ${what}`);
      await fillPage(page, server.origin, { files: [log], outputName: typed });
      // The box as assistive tools see it: its state, description and focus.
      const box = async () => {
        const node = await page.accessibility.snapshot({ root: await page.$('#outputEdit'), interestingOnly: false });
        return { invalid: node.invalid || 'false', description: node.description || '', focused: node.focused === true };
      };
      const hint = await page.$eval('#outputHint', (element) => element.textContent);
      await page.focus('#descriptionText');
      assert.deepEqual(await box(), { invalid: 'false', description: hint, focused: false }, `no mark before Convert: ${what}`);
      const before = chromium.downloads.length;
      if (press === 'Enter') {
        await page.focus('#outputEdit');
        await page.keyboard.press('Enter');
      } else {
        await page.click('#convertBtn');
      }
      assert.deepEqual(await box(), { invalid: 'true', description: `${missing} ${hint}`, focused: true }, what);
      assert.equal(await page.$eval('#outputError', (element) => element.checkVisibility()), true, what);
      assert.equal(await page.$eval('#outcome', (element) => element.textContent), '', what);

      // Each change is judged again: emptied, the box says a name is missing;
      // given one, the mark goes before Convert; the only download is then
      // the next run's.
      await replaceText(page, '#outputEdit', '');
      assert.deepEqual(await box(), { invalid: 'true', description: `${Nameless} ${hint}`, focused: true }, `emptied: ${what}`);
      await page.keyboard.type('flight');
      assert.deepEqual(await box(), { invalid: 'false', description: `${hint} Saved as flight.kml`, focused: true },
                       `mended: ${what}`);
      assert.equal(await page.$eval('#outputError', (element) => element.checkVisibility()), false, what);
      await page.click('#convertBtn');
      assert.ok((await waitForOutcome(page)).startsWith(Complete), what);
      while (chromium.downloads.length === before) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      assert.deepEqual(chromium.downloads.slice(before).map((download) => download.name), ['flight.kml'], what);
    }
  });
});

// The worker's 'done' message, as the page receives it: what each log made
// and the sample of the track, against altrova-convert's document.
describe('the worker hands over what the run made', () => {
  // Runs the worker in the page on the logs, each under its base name.
  async function runWorker(files) {
    await page.goto(`${server.origin}/`, { waitUntil: 'load' });
    const logs = files.map((file) => [path.basename(file), fs.readFileSync(file, 'latin1')]);
    return page.evaluate((named) => new Promise((resolve) => {
      const worker = new Worker('altrova-worker.js');
      worker.onmessage = ({ data }) => {
        if (data.type === 'done') {
          worker.terminate();
          resolve({ kind: data.kind, name: data.name, made: data.made, isFloat64: data.track instanceof Float64Array,
                    track: Array.from(data.track) });
        }
      };
      const list = named.map(([name, text]) => new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
      worker.postMessage({ files: list, outputName: 'track.kml', description: '', altitudeSource: 0, forceFeet: false,
                           zOffset: '0' });
    }), logs);
  }

  // The document's coordinate lines as numbers, as a reader of it gets them.
  function documentPoints(document) {
    const text = document.toString('latin1');
    const lines = text.slice(text.indexOf('<coordinates>\r\n') + 15, text.indexOf('            </coordinates>'));
    return lines.split('\r\n').filter((line) => line !== '').map((line) => line.split(',').map(Number));
  }

  const cases = [
    { name: 'two logs, one with a bad record, one with a header alone',
      files: () => [writeLog('day1.csv', [Header, ...records(3), record(3, { ns: 'n' }), record(4)]),
                    writeLog('day2.csv', [Header])],
      made: { inputs: [{ name: 'day1.csv', records: 5, points: 4 }, { name: 'day2.csv', records: 0, points: 0 }],
              records: 5, points: 4 } },
    { name: 'no point at all', files: () => [writeLog('blank.csv', [Header, '', ''])],
      made: { inputs: [{ name: 'blank.csv', records: 2, points: 0 }], records: 2, points: 0 } },
    { name: 'a long track, thinned', files: () => [writeLog('long.csv', [Header, ...records(10000)]),
                                                   writeLog('more.csv', [Header, ...records(2345, 10000)], '\n')],
      made: { inputs: [{ name: 'long.csv', records: 10000, points: 10000 },
                       { name: 'more.csv', records: 2345, points: 2345 }], records: 12345, points: 12345 } },
  ];
  for (const testCase of cases) {
    test(testCase.name, async () => {
      const files = testCase.files();
      const { kind, name, made, isFloat64, track } = await runWorker(files);
      assert.deepEqual({ kind, name }, { kind: 'complete', name: '' });
      assert.deepEqual(made, testCase.made);
      assert.ok(isFloat64, 'track is a Float64Array');
      const written = documentPoints(nativeDocument({ files }));
      assert.equal(written.length, made.points);
      assert.equal(track.length % 3, 0);
      const sampled = Array.from({ length: track.length / 3 }, (unused, i) => track.slice(3 * i, 3 * i + 3));
      if (written.length <= 4096) {
        assert.deepEqual(sampled, written);
        return;
      }
      assert.ok(sampled.length <= 4096 && sampled.length >= 2048, `${sampled.length} points`);
      assert.deepEqual(sampled[0], written[0]);
      assert.deepEqual(sampled[sampled.length - 1], written[written.length - 1]);
      // Every sampled point is one of the document's, in order.
      let next = 0;
      for (const point of sampled) {
        while (next < written.length && written[next].some((value, i) => value !== point[i])) {
          next += 1;
        }
        assert.ok(next < written.length, `${JSON.stringify(point)} is not in the document, in order`);
        next += 1;
      }
    });
  }
});

describe('runs that end without a document', () => {
  test('a log removed or changed after it was chosen gives the error and no download', async () => {
    for (const [name, spoil] of [['vanished.csv', (file) => fs.rmSync(file)],
                                 ['changed.csv', (file) => fs.writeFileSync(file, 'changed since it was chosen\n')]]) {
      const good = writeLog('good.csv', [Header, ...records(3)]);
      const file = writeLog(name, [Header, ...records(50)]);
      const { text, documents } = await convertOnPage({ files: [good, file] }, { beforeConvert: async () => spoil(file) });
      assert.match(text, new RegExp(`^Unable to (open|read) ${name.replace('.', '\\.')}$`));
      assert.equal(await page.$eval('#outcome', (element) => element.classList.contains('warning')), true);
      assert.equal(documents.length, 0, name);
    }
  });
});

// The great-circle distance in metres, on the sphere of the Earth's mean radius.
function haversineMetres([lon1, lat1], [lon2, lat2]) {
  const rad = Math.PI / 180;
  const h = Math.sin(((lat2 - lat1) * rad) / 2) ** 2 +
            Math.cos(lat1 * rad) * Math.cos(lat2 * rad) * Math.sin(((lon2 - lon1) * rad) / 2) ** 2;
  return 2 * 6371008.8 * Math.asin(Math.sqrt(h));
}

describe('the page says what it made and draws the track', () => {
  // A drawing hidden, empty and out of the accessibility tree.
  const NothingDrawn = { shown: false, parts: [], role: null, name: null };
  const sample = path.join(repository, 'samples/flight.csv');
  // Records are the lines after the header.
  const recordLines = (file) => fs.readFileSync(file, 'latin1').split(/\r?\n/).slice(1).filter((line) => line !== '').length;

  test('the outcome counts the track points written, and each log where that helps', async () => {
    const good = () => writeLog('good.csv', [Header, ...records(3)]);
    const junk = () => writeLog('junk.csv', [Header, 'not,a,record', '1,2,3,4,5,6,7,8,9,10,north,N,east,E']);
    for (const { name, files, lines } of [
      { name: 'the sample log', files: () => [sample],
        lines: (points) => [`${Complete}: ${points} track points from 1 log`,
                            `flight.csv: ${points} track points from ${recordLines(sample)} records`] },
      { name: 'two logs, one without a usable record', files: () => [good(), junk()],
        // A log is told of only when some of its records gave no point.
      lines: (points) => [`${Complete}: ${points} track points from 2 logs`, 'junk.csv: no usable record'] },
    ]) {
      const logs = files();
      const { text, documents } = await convertOnPage({ files: logs });
      assert.ok(text.startsWith(Complete), text);
      assertSameDocument(documents[0].bytes, nativeDocument({ files: logs }), name);
      const points = documentPoints(documents[0].bytes).length;
      assert.ok(points > 0, name);
      assert.deepEqual(await outcomeLines(), lines(points), name);
    }
  });

  test('no track point written: a warning that says why it may be, the document still offered, nothing drawn', async () => {
    // Bytes that are no text, the same on every run.
    let seed = 20240601;
    const noise = Buffer.alloc(4096, 0).map(() => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24);
    const Warning = 'warning: No track point was written: the document has no track. A file that is not a flight log, ' +
                    'or a log without position fixes, gives none.';
    for (const { name, files, lines } of [
      { name: 'a 0-byte file', files: () => [writeLog('empty.csv', [], '', '')],
        lines: [`${Complete}: no track point from 1 log`, Warning] },
      { name: 'a header only', files: () => [writeLog('header.csv', [Header])],
        lines: [`${Complete}: no track point from 1 log`, Warning] },
      { name: 'random bytes', files: () => { const file = path.join(logFolder, 'noise.bin'); fs.writeFileSync(file, noise); return [file]; },
        lines: [`${Complete}: no track point from 1 log`, Warning] },
      { name: 'two logs, one a header alone, one without a usable record',
        files: () => [writeLog('header.csv', [Header]), writeLog('blank.csv', [Header, '', 'a,b,c'])],
        lines: [`${Complete}: no track point from 2 logs`, 'blank.csv: no usable record', Warning] },
      { name: 'no log', files: () => [],
        lines: [`${Complete}: no logs, so no track point`, 'warning: No log was chosen: the document has no track.'] },
    ]) {
      const logs = files();
      const { documents } = await convertOnPage({ files: logs });
      assert.deepEqual(await outcomeLines(), lines, name);
      assert.equal(documents.length, 1, name);
      assertSameDocument(documents[0].bytes, nativeDocument({ files: logs }), name);
      assert.deepEqual(documentPoints(documents[0].bytes), [], name);
      assert.deepEqual(await trackDrawing(), NothingDrawn, name);
    }
  });

  test('the sample log drawn: plan and profile, a text alternative of the document\'s numbers', async () => {
    const { documents } = await convertOnPage({ files: [sample] });
    const points = documentPoints(documents[0].bytes);
    let metres = 0;
    for (let i = 1; i < points.length; ++i) {
      metres += haversineMetres(points[i - 1], points[i]);
    }
    const altitudes = points.map(([, , alt]) => alt);
    const drawing = await trackDrawing();
    assert.equal(drawing.shown, true);
    assert.equal(drawing.role, 'image');
    const told = /^Track of ([\d,]+) points, ([\d.,]+) (k?m), ([\d,]+)–([\d,]+) m$/.exec(drawing.name);
    assert.ok(told, drawing.name);
    const number = (text) => Number(text.replace(/,/g, ''));
    assert.equal(number(told[1]), points.length, drawing.name);
    const toldMetres = number(told[2]) * (told[3] === 'km' ? 1000 : 1);
    assert.ok(Math.abs(toldMetres - metres) <= (told[3] === 'km' ? 50 : 0.5), `${drawing.name}: ${metres} m`);
    assert.deepEqual([number(told[4]), number(told[5])], [Math.min(...altitudes), Math.max(...altitudes)], drawing.name);
    for (const part of ['title', 'path', 'circle', 'rect', 'text']) {
      assert.ok(drawing.parts.includes(part), `${part} in ${drawing.parts.join(' ')}`);
    }
    // The plan's start and end marks lie as the first and last points do: the
    // sample flies north-east, so the end is right of and above the start.
    const marks = await page.evaluate(() => {
      const centre = (selector) => { const box = document.querySelector(selector).getBoundingClientRect(); return [box.x + box.width / 2, box.y + box.height / 2]; };
      return { start: centre('#trackDrawing .track-start'), end: centre('#trackDrawing .track-end'),
               labels: [...document.querySelectorAll('#trackDrawing text')].map((text) => text.textContent) };
    });
    assert.ok(marks.end[0] > marks.start[0] && marks.end[1] < marks.start[1], JSON.stringify(marks));
    for (const label of ['Start', 'End', `${Math.min(...altitudes)} m`, `${Math.max(...altitudes)} m`]) {
      assert.ok(marks.labels.includes(label), `${label} among ${marks.labels.join(' | ')}`);
    }
    assert.ok(marks.labels.some((label) => /^(1|2|5)0* k?m$/.test(label)), `a round scale among ${marks.labels.join(' | ')}`);

    // Light, dark and a phone's screen; the drawing fits the phone's width.
    try {
      for (const [name, scheme, viewport] of [['light', 'light', { width: 800, height: 900 }],
                                             ['dark', 'dark', { width: 800, height: 900 }],
                                             ['phone', 'light', { width: 390, height: 844, deviceScaleFactor: 2 }]]) {
        await page.setViewport(viewport);
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await convertOnPage({ files: [sample] });
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        assert.ok(overflow <= 0, `${name}: ${overflow} px too wide`);
        if (artifacts) {
          fs.mkdirSync(artifacts, { recursive: true });
          await page.screenshot({ path: path.join(artifacts, `web-track-${name}.png`), fullPage: true });
        }
      }
    } finally {
      await page.emulateMediaFeatures([]);
      await page.setViewport({ width: 800, height: 600 });
    }
  });

  test('a change of a setting or of the list clears the outcome and the drawing', async () => {
    const other = () => writeLog('other.csv', [Header, ...records(3)]);
    for (const [name, change] of [
      ['the altitude source', () => page.click('input[name="altitudeSource"][value="1"]')],
      ['Convert Feet to Meters', () => page.click('#feetChk')],
      ['ZOffset', async () => { await page.focus('#zOffsetEdit'); await page.keyboard.type('5'); }],
      ['the description', async () => { await page.focus('#descriptionText'); await page.keyboard.type('x'); }],
      ['the output name', async () => { await page.focus('#outputEdit'); await page.keyboard.type('x'); }],
      ['a log added', async () => (await page.$('#addFiles')).uploadFile(other())],
      ['a log dropped', () => dropFiles([other()])],
      ['a log moved', async () => { await page.click('#inputList li:nth-child(2)'); await page.click('#upBtn'); }],
      ['a log moved with the keys', async () => {
        await page.focus('#inputList');
        await page.keyboard.down('Alt');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.up('Alt');
      }],
      ['a log removed', () => page.click('#removeBtn')],
      ['a log removed with the keys', async () => { await page.focus('#inputList'); await page.keyboard.press('Delete'); }],
    ]) {
      await convertOnPage({ files: [sample, other()] });
      assert.ok((await outcomeLines()).length > 0, name);
      assert.equal((await trackDrawing()).shown, true, name);
      await change();
      assert.deepEqual(await outcomeLines(), [], name);
      assert.deepEqual(await trackDrawing(), NothingDrawn, name);
    }
  });

  test('the outcome comes into view, and Convert stays near a long list', async () => {
    await page.setViewport({ width: 1280, height: 800 });
    try {
      const many = Array.from({ length: 30 }, (unused, i) => writeLog(`day${i + 1}.csv`, [Header, ...records(2, i * 2)]));
      await fillPage(page, server.origin, { files: many });
      // From the top of the list, Convert is within one screen.
      const reach = await page.evaluate(() => document.getElementById('convertBtn').getBoundingClientRect().bottom -
                                              document.getElementById('inputList').getBoundingClientRect().top);
      assert.ok(reach < 800, `Convert ends ${reach} px below the list's top`);
      // Enter in the output box with the box at the screen's top: the
      // outcome, below the fold then, is brought into view.
      await page.evaluate(() => document.getElementById('outputEdit').scrollIntoView({ block: 'start' }));
      await page.setViewport({ width: 1280, height: 300 });
      await page.focus('#outputEdit');
      await page.keyboard.press('Enter');
      await waitForOutcome(page);
      const box = await page.$eval('#outcome', (element) => { const { top, bottom } = element.getBoundingClientRect(); return { top, bottom }; });
      assert.ok(box.top >= 0 && box.bottom <= 300, `the outcome at ${JSON.stringify(box)} in a 300 px high view`);
    } finally {
      await page.setViewport({ width: 800, height: 600 });
    }
  });
});

// Chromium's renderer processes (the page's, with its worker, among them).
function rendererProcesses() {
  return harnessRendererProcesses(chromium.browser);
}

describe('a large log', () => {
  let largeLog;
  let expected;

  before(() => {
    largeLog = path.join(work, 'logger.csv');
    const run = spawnSync(bench, ['--write-logger-log', largeLog, String(largeMb)], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    expected = nativeDocument({ files: [largeLog] });
  });

  test('converts read in place, the progress bar moving, the tab\'s memory bounded', async () => {
    // A fresh tab, so that its renderer's peak belongs to this run.
    await page.close();
    page = await openPage();
    await fillPage(page, server.origin, { files: [largeLog] });
    const before = chromium.downloads.length;
    // Each renderer's peak starts again from where it stands now.
    const residentBefore = new Map();
    for (const id of rendererProcesses()) {
      fs.writeFileSync(`/proc/${id}/clear_refs`, '5');
      residentBefore.set(id, memoryOf(id).resident);
    }
    await page.click('#convertBtn');
    // Every value the bar shows, until the outcome comes.
    const shown = [];
    for (;;) {
      const state = await page.evaluate(() => ({
        visible: !document.getElementById('progressArea').hidden,
        value: document.getElementById('progressBar').value,
        outcome: document.getElementById('outcome').textContent,
      }));
      if (state.outcome !== '') {
        assert.ok(state.outcome.startsWith(Complete), state.outcome);
        break;
      }
      if (state.visible && shown[shown.length - 1] !== state.value) {
        shown.push(state.value);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const inBetween = shown.filter((value) => value > 0 && value < 1);
    assert.ok(inBetween.length >= 3, `the bar showed ${JSON.stringify(shown)}`);
    assert.deepEqual(shown, [...shown].sort((a, b) => a - b), 'the bar only moves forward');
    assert.equal(await page.$eval('#progressArea', (element) => element.hidden), true, 'the bar goes when the run ends');

    while (chromium.downloads.length === before) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const documents = chromium.downloads.slice(before);
    assert.equal(documents.length, 1);
    assertSameDocument(await documents[0].done, expected, 'large log');

    // The renderer that ran the page and its worker grew by about the
    // document, not by the log: the log is read where it lies.
    const growth = Math.max(...[...residentBefore].map(([id, resident]) => memoryOf(id).peak - resident));
    const inputSize = fs.statSync(largeLog).size;
    console.log(`renderer peak grew by ${(growth / 1048576).toFixed(0)} MiB for a ${(inputSize / 1048576).toFixed(0)} MiB log ` +
                `and a ${(expected.length / 1048576).toFixed(0)} MiB document`);
    assert.ok(growth < 2 * expected.length + 64 * 1048576,
              `the renderer grew by ${growth} bytes for a ${expected.length}-byte document`);
    assert.ok(growth < inputSize, `the renderer grew by ${growth} bytes for a ${inputSize}-byte log`);
  });

  test('three runs in a row: each download\'s address is revoked once it has begun, the memory stays bounded', async () => {
    await page.close();
    page = await openPage();
    // The addresses the page makes for its documents and has not revoked.
    // (The page's own rules keep it from fetching a blob: address, which
    // would be the other way to ask.)
    await page.evaluateOnNewDocument(() => {
      const { createObjectURL, revokeObjectURL } = URL;
      window.documentUrls = { made: 0, live: new Set() };
      URL.createObjectURL = (object) => {
        const url = createObjectURL(object);
        window.documentUrls.made += 1;
        window.documentUrls.live.add(url);
        return url;
      };
      URL.revokeObjectURL = (url) => {
        window.documentUrls.live.delete(url);
        revokeObjectURL(url);
      };
    });
    await fillPage(page, server.origin, { files: [largeLog] });
    const session = await page.createCDPSession();
    // The browser's own process holds the documents handed to it (Blobs and
    // the addresses made for them); the renderers hold the page's share.
    const held = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const ids = [chromium.browser.process().pid, ...rendererProcesses()];
      return ids.reduce((sum, id) => sum + memoryOf(id).resident, 0);
    };
    // The first run also brings the worker's code in; the runs after it
    // should add nothing that stays.
    let heldAfterFirst = 0;
    for (let run = 1; run <= 3; ++run) {
      const before = chromium.downloads.length;
      await page.click('#convertBtn');
      const text = await waitForOutcome(page);
      assert.ok(text.startsWith(Complete), text);
      while (chromium.downloads.length === before) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      assertSameDocument(await chromium.downloads[before].done, expected, `run ${run}`);
      // The download has the document; the page keeps no address of it.
      const urls = await page.evaluate(() => ({ made: window.documentUrls.made, live: [...window.documentUrls.live] }));
      assert.deepEqual(urls, { made: run, live: [] }, `after run ${run}`);
      if (run === 1) {
        heldAfterFirst = await held();
      }
    }
    const growth = (await held()) - heldAfterFirst;
    console.log(`runs 2 and 3 left the browser and its renderers holding ${(growth / 1048576).toFixed(0)} MiB more ` +
                `than after run 1, for a ${(expected.length / 1048576).toFixed(0)} MiB document`);
    assert.ok(growth < expected.length / 4, `the browser holds ${growth} bytes more after runs 2 and 3 of a ` +
                                            `${expected.length}-byte document`);
  });

  test('during a run the settings stay as given, the bar comes into view and leaving asks first', async () => {
    await fillPage(page, server.origin, { files: [largeLog] });
    // The bar, below Convert, is out of a short view at first.
    await page.setViewport({ width: 800, height: 300 });
    try {
      await page.evaluate(() => window.scrollTo(0, 0));
      const settings = () => page.evaluate(() => ({
        readOnly: ['descriptionText', 'outputEdit', 'zOffsetEdit'].map((id) => document.getElementById(id).readOnly),
        disabled: [...document.querySelectorAll('input[name="altitudeSource"], #feetChk, #addBtn, #upBtn, #downBtn, #removeBtn')]
          .map((control) => control.disabled),
      }));
      const asked = [];
      const onDialog = async (dialog) => { asked.push(dialog.type()); await dialog.dismiss(); };
      page.on('dialog', onDialog);
      await page.focus('#descriptionText');
      await page.keyboard.press('Tab');  // a user's gesture, as the browser wants before it asks
      await page.click('#convertBtn');
      await page.waitForFunction(() => !document.getElementById('progressArea').hidden &&
                                       document.getElementById('progressBar').value > 0, { polling: 20, timeout: 600000 });
      const bar = await page.$eval('#progressBar', (element) => { const { top, bottom } = element.getBoundingClientRect(); return { top, bottom }; });
      assert.ok(bar.top >= 0 && bar.bottom <= 300, `the bar at ${JSON.stringify(bar)} in a 300 px high view`);
      assert.deepEqual(await settings(), { readOnly: [true, true, true], disabled: Array(8).fill(true) });
      // Typing into a read-only box changes nothing.
      await page.focus('#zOffsetEdit');
      await page.keyboard.type('7');
      assert.equal(await page.$eval('#zOffsetEdit', (element) => element.value), '0');
      // Leaving asks; the user stays and the run goes on.
      await page.evaluate(() => { setTimeout(() => location.reload(), 0); });
      for (let i = 0; i < 100 && asked.length === 0; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      assert.deepEqual(asked, ['beforeunload']);
      assert.equal(await page.$eval('#cancelBtn', (element) => element.hidden), false, 'the run goes on');
      await page.click('#cancelBtn');
      assert.equal(await waitForOutcome(page), 'Conversion Cancelled');
      assert.deepEqual(await settings(), { readOnly: [false, false, false], disabled: Array(8).fill(false) });
      // With no run, leaving asks nothing.
      await page.reload({ waitUntil: 'load' });
      assert.deepEqual(asked, ['beforeunload']);
      page.off('dialog', onDialog);
    } finally {
      await page.setViewport({ width: 800, height: 600 });
    }
  });

  test('Cancel stops the run and leaves no download', async () => {
    await fillPage(page, server.origin, { files: [largeLog] });
    const before = chromium.downloads.length;
    await page.click('#convertBtn');
    await page.waitForFunction(() => !document.getElementById('progressArea').hidden &&
                                     document.getElementById('progressBar').value > 0, { polling: 20, timeout: 600000 });
    await page.click('#cancelBtn');
    assert.equal(await waitForOutcome(page), 'Conversion Cancelled');
    assert.equal(await page.$eval('#progressArea', (element) => element.hidden), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'convertBtn');
    // The next run's document is the only download since the cancelled one began.
    const small = path.join(repository, 'samples/flight.csv');
    const { text, documents } = await convertOnPage({ files: [small] });
    assert.ok(text.startsWith(Complete), text);
    assert.equal(chromium.downloads.length - before, 1);
    assertSameDocument(documents[0].bytes, nativeDocument({ files: [small] }), 'after Cancel');
  });
});

describe('where the browser offers a save picker, the document goes into the picked file as it is made', () => {
  // The picked file, as pickIntoPrivateFiles names it for "track.kml".
  const Picked = 'picked-track.kml';
  let workersStarted = 0;

  before(async () => {
    await page.close();
    page = await openPage({ savePicker: true });
    page.on('workercreated', () => { workersStarted += 1; });
  });

  after(async () => {
    await page.close();
    page = await openPage();
  });

  // Until the page has removed its scratch files, which it does once a run
  // has ended, whatever way.
  async function waitForNoScratch() {
    await page.waitForFunction(async () => {
      for await (const name of (await navigator.storage.getDirectory()).keys()) {
        if (name.startsWith('altrova-run-')) {
          return false;
        }
      }
      return true;
    }, { polling: 50, timeout: 600000 });
  }

  // Converts on a page whose private file system starts empty; beforeConvert
  // runs after the emptying. Returns the outcome, the picker's calls, the
  // private files left and the downloads begun.
  async function convertIntoPicked(settings, { beforeConvert } = {}) {
    await fillPage(page, server.origin, settings);
    await clearPrivateFiles(page);
    if (beforeConvert) {
      await beforeConvert();
    }
    const downloadsBefore = chromium.downloads.length;
    await page.click('#convertBtn');
    const text = await waitForOutcome(page);
    await waitForNoScratch();
    return { text, calls: await page.evaluate(() => window.pickerCalls), names: await privateFileNames(page),
             downloads: () => chromium.downloads.length - downloadsBefore };
  }

  for (const testCase of ByteIdentityCases({ writeLog, repository })) {
    test(`${testCase.name}, saved into the picked file`, async () => {
      const base = typeof testCase.settings === 'function' ? testCase.settings() : testCase.settings;
      for (const variation of [{}, ...(testCase.also || [])]) {
        const settings = { ...base, ...variation };
        const { text, calls, names, downloads } = await convertIntoPicked(settings);
        assert.ok(text.startsWith(Complete), `${text} ${JSON.stringify(variation)}`);
        assert.deepEqual(calls, [{ suggestedName: 'track.kml' }]);
        assert.deepEqual(names, [Picked], 'the scratch file is gone');
        assertSameDocument(await readPrivateFile(page, Picked), nativeDocument(settings),
                           `${testCase.name} ${JSON.stringify(variation)}`);
        assert.equal(downloads(), 0, 'no download besides');
      }
    });
  }

  test('the picker suggests the name shown; a longer file picked is replaced whole', async () => {
    const sample = path.join(repository, 'samples/flight.csv');
    const { text, calls, names } = await convertIntoPicked({ files: [sample], outputName: 'day 1' }, {
      beforeConvert: () => writePrivateFile(page, 'picked-day 1.kml', Buffer.alloc(4 << 20, 'x')),
    });
    assert.ok(text.startsWith(Complete), text);
    assert.deepEqual(calls, [{ suggestedName: 'day 1.kml' }]);
    assert.deepEqual(names, ['picked-day 1.kml']);
    assertSameDocument(await readPrivateFile(page, 'picked-day 1.kml'), nativeDocument({ files: [sample] }), 'day 1');
  });

  test('a cancelled picker converts nothing', async () => {
    const sample = path.join(repository, 'samples/flight.csv');
    await fillPage(page, server.origin, { files: [sample] });
    await clearPrivateFiles(page);
    await page.evaluate(() => { window.pickerAnswer = 'cancel'; });
    const workersBefore = workersStarted;
    const downloadsBefore = chromium.downloads.length;
    await page.click('#convertBtn');
    // The page gives the focus back to Convert once the picker is cancelled.
    await page.waitForFunction(() => window.pickerCalls.length === 1 && document.activeElement.id === 'convertBtn',
                               { polling: 20 });
    assert.equal(workersStarted, workersBefore, 'no worker started');
    assert.equal(await page.$eval('#outcome', (element) => element.textContent), '');
    assert.equal(await page.$eval('#convertBtn', (button) => button.disabled), false);
    assert.deepEqual(await privateFileNames(page), []);
    // Convert then asks again, and converts.
    await page.evaluate(() => { window.pickerAnswer = 'pick'; });
    await page.click('#convertBtn');
    assert.ok((await waitForOutcome(page)).startsWith(Complete));
    await waitForNoScratch();
    assertSameDocument(await readPrivateFile(page, Picked), nativeDocument({ files: [sample] }), 'after the cancelled picker');
    assert.equal(chromium.downloads.length, downloadsBefore, 'no download');
  });

  test('a run that fails leaves the picked file as it was and no scratch file', async () => {
    const held = Buffer.from('what the picked file held before\n');
    const good = writeLog('good.csv', [Header, ...records(3)]);
    const file = writeLog('vanishing.csv', [Header, ...records(50)]);
    const { text, names, downloads } = await convertIntoPicked({ files: [good, file] }, {
      beforeConvert: async () => {
        await writePrivateFile(page, Picked, held);
        fs.rmSync(file);
      },
    });
    assert.match(text, /^Unable to (open|read) vanishing\.csv$/);
    assert.deepEqual(names, [Picked]);
    assertSameDocument(await readPrivateFile(page, Picked), held, 'the picked file after a failed run');
    assert.equal(downloads(), 0);
  });

  describe('a large log', () => {
    let largeLog;
    let expected;

    before(() => {
      largeLog = path.join(work, 'logger.csv');
      if (!fs.existsSync(largeLog)) {
        const run = spawnSync(bench, ['--write-logger-log', largeLog, String(largeMb)], { encoding: 'utf8' });
        assert.equal(run.status, 0, run.stderr);
      }
      expected = nativeDocument({ files: [largeLog] });
    });

    test('streams into the picked file, the browser and the tab holding no copy of the document', async () => {
      await page.close();
      page = await openPage({ savePicker: true });
      // A first run brings the worker's code in and sizes the processes'
      // pools; the run measured is the next one.
      assert.ok((await convertIntoPicked({ files: [largeLog] })).text.startsWith(Complete));
      await fillPage(page, server.origin, { files: [largeLog] });
      await clearPrivateFiles(page);
      // Each process's peak starts again from where it stands now: the
      // browser's own, which would hold a download's document, and the
      // renderers, which hold the page and its worker.
      const residentBefore = new Map();
      for (const id of [chromium.browser.process().pid, ...rendererProcesses()]) {
        fs.writeFileSync(`/proc/${id}/clear_refs`, '5');
        residentBefore.set(id, memoryOf(id).resident);
      }
      await page.click('#convertBtn');
      const text = await waitForOutcome(page);
      assert.ok(text.startsWith(Complete), text);
      const growth = [...residentBefore].reduce((sum, [id, resident]) => sum + memoryOf(id).peak - resident, 0);
      await waitForNoScratch();
      assert.deepEqual(await privateFileNames(page), [Picked]);
      assert.deepEqual(await digestPrivateFile(page, Picked),
                       { size: expected.length, sha256: crypto.createHash('sha256').update(expected).digest('hex') });
      console.log(`saved into the picked file: the browser and its renderers grew by ${(growth / 1048576).toFixed(0)} MiB ` +
                  `at their peaks for a ${(expected.length / 1048576).toFixed(0)} MiB document`);
      // A copy of the document anywhere would take its size; the worker's
      // own memory and its read-ahead of the log take a few tens of MiB.
      assert.ok(growth < expected.length + 32 * 1048576,
                `the browser and its renderers grew by ${growth} bytes for a ${expected.length}-byte document`);
    });

    test('Cancel leaves the picked file as it was and no scratch file', async () => {
      const held = Buffer.from('what the picked file held before\n');
      await fillPage(page, server.origin, { files: [largeLog] });
      await clearPrivateFiles(page);
      await writePrivateFile(page, Picked, held);
      await page.click('#convertBtn');
      await page.waitForFunction(() => !document.getElementById('progressArea').hidden &&
                                       document.getElementById('progressBar').value > 0, { polling: 20, timeout: 600000 });
      await page.click('#cancelBtn');
      assert.equal(await waitForOutcome(page), 'Conversion Cancelled');
      await waitForNoScratch();
      assert.deepEqual(await privateFileNames(page), [Picked]);
      assertSameDocument(await readPrivateFile(page, Picked), held, 'the picked file after Cancel');
    });
  });
});

describe('the list of logs', () => {
  test('the list is one Tab stop, however many logs it holds', async () => {
    const stopsWith = {};
    for (const count of [1, 30]) {
      const logs = Array.from({ length: count }, (unused, i) => writeLog(`tab${i + 1}.csv`, [Header, ...records(2, i * 2)]));
      await fillPage(page, server.origin, { files: logs });
      await page.focus('#descriptionText');
      const stops = [];
      while (stops.length < 200 && stops[stops.length - 1] !== 'convertBtn') {
        await page.keyboard.press('Tab');
        stops.push(await page.evaluate(() => document.activeElement.id || document.activeElement.outerHTML));
      }
      stopsWith[count] = stops;
    }
    assert.deepEqual(stopsWith[30], stopsWith[1]);
    assert.ok(stopsWith[1].includes('inputList'), stopsWith[1].join(' '));
    // End chooses the last of the 30: the list, and only the list, scrolls
    // to show it.
    await page.focus('#inputList');
    const pageScroll = await page.evaluate(() => window.scrollY);
    await page.keyboard.press('End');
    const shown = await page.evaluate(() => {
      const list = document.getElementById('inputList');
      const item = document.getElementById(list.getAttribute('aria-activedescendant')).getBoundingClientRect();
      const box = list.getBoundingClientRect();
      return { name: document.getElementById(list.getAttribute('aria-activedescendant')).querySelector('.name').textContent,
               inList: item.top >= box.top && item.bottom <= box.bottom, pageScroll: window.scrollY };
    });
    assert.deepEqual(shown, { name: 'tab30.csv', inList: true, pageScroll });
  });

  test('the arrow keys choose a log, Delete removes it, Alt+Up/Down move it, each announced; the document follows',
       async () => {
    const [a, b, c, d] = ['a', 'b', 'c', 'd'].map(
      (name, i) => writeLog(`${name}.csv`, [i % 2 ? FeetHeader : Header, ...records(3, i * 10)]));
    // What the list shows after the keys: its logs in order, the one the
    // list has selected (and as its active descendant), where the focus is,
    // and what the live region said last.
    const list = () => page.evaluate(() => {
      const element = document.getElementById('inputList');
      const nameOf = (item) => item && item.querySelector('.name').textContent.replace('.csv', '');
      return {
        names: [...element.querySelectorAll('.name')].map((name) => name.textContent.replace('.csv', '')).join(''),
        selected: [...element.querySelectorAll('[aria-selected="true"]')].map(nameOf).join(''),
        active: nameOf(document.getElementById(element.getAttribute('aria-activedescendant'))),
        focus: document.activeElement.id,
        said: document.getElementById('inputListStatus').textContent,
      };
    });
    const press = async (key) => {
      const [modifier, name] = key.startsWith('Alt+') ? ['Alt', key.slice(4)] : [null, key];
      if (modifier) {
        await page.keyboard.down(modifier);
      }
      await page.keyboard.press(name);
      if (modifier) {
        await page.keyboard.up(modifier);
      }
    };
    const added = '4 logs added; 4 logs';
    const steps = [
      { keys: [], names: 'abcd', selected: 'a', said: added },
      { keys: ['ArrowDown'], names: 'abcd', selected: 'b', said: added },
      { keys: ['End'], names: 'abcd', selected: 'd', said: added },
      { keys: ['ArrowDown'], names: 'abcd', selected: 'd', said: added },
      { keys: ['Home'], names: 'abcd', selected: 'a', said: added },
      { keys: ['ArrowUp'], names: 'abcd', selected: 'a', said: added },
      { keys: ['ArrowDown', 'Alt+ArrowDown'], names: 'acbd', selected: 'b', said: 'b.csv moved down to number 3; 4 logs' },
      { keys: ['Alt+ArrowUp', 'Alt+ArrowUp'], names: 'bacd', selected: 'b', said: 'b.csv moved up to number 1; 4 logs' },
      { keys: ['Alt+ArrowUp'], names: 'bacd', selected: 'b', said: 'b.csv moved up to number 1; 4 logs' },
      { keys: ['ArrowDown', 'Delete'], names: 'bcd', selected: 'c', said: 'a.csv removed; 3 logs' },
      { keys: ['End', 'Alt+ArrowUp'], names: 'bdc', selected: 'd', said: 'd.csv moved up to number 2; 3 logs' },
    ];
    const { text, documents } = await convertOnPage({ files: [a, b, c, d] }, {
      beforeConvert: async () => {
        // One Tab from the description reaches the list.
        await page.focus('#descriptionText');
        await page.keyboard.press('Tab');
        for (const step of steps) {
          for (const key of step.keys) {
            await press(key);
          }
          const what = step.keys.join(' ') || 'at first';
          assert.deepEqual(await list(), { names: step.names, selected: step.selected, active: step.selected,
                                           focus: 'inputList', said: step.said }, what);
        }
      },
    });
    assert.ok(text.startsWith(Complete), text);
    assertSameDocument(documents[0].bytes, nativeDocument({ files: [b, d, c] }), 'logs reordered with the keys');
  });

  test('the list shows each log\'s number', async () => {
    const logs = Array.from({ length: 12 }, (unused, i) => writeLog(`number${i + 1}.csv`, [Header, ...records(2)]));
    await fillPage(page, server.origin, { files: logs });
    const items = await page.$$eval('#inputList li', (elements) => elements.map((item) => {
      const style = getComputedStyle(item);
      const list = item.parentElement.getBoundingClientRect();
      // The numbers stand left of the items: room for "12." there.
      return { display: style.display, marker: style.listStyleType,
               room: (item.getBoundingClientRect().left - list.left) / parseFloat(style.fontSize) };
    }));
    assert.equal(items.length, 12);
    for (const [index, item] of items.entries()) {
      assert.deepEqual({ display: item.display, marker: item.marker }, { display: 'list-item', marker: 'decimal' },
                       `item ${index + 1}`);
      assert.ok(item.room >= 2, `item ${index + 1} leaves ${item.room} em for its number`);
    }
  });

  test('a dropped folder is left out with a message; a log listed twice is noted, not refused', async () => {
    const folder = path.join(work, 'more logs');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'inside.csv'), [Header, ...records(2)].join('\r\n'));
    const log = writeLog('twice.csv', [Header, ...records(3)]);
    const other = writeLog('other.csv', [FeetHeader, ...records(3, 10)]);
    const notes = () => page.$$eval('#inputListNote p', (lines) => lines.map(
      (line) => `${line.className}: ${line.textContent}`));
    const said = () => page.$eval('#inputListStatus', (region) => region.textContent);
    const LeftOut = 'error: more logs was left out: it is a folder, not a log. Drop or add the logs in it instead.';
    const { text, documents } = await convertOnPage({ files: [log] }, {
      beforeConvert: async () => {
        await dropFromDisk([folder, other]);
        await page.waitForFunction(() => document.querySelectorAll('#inputList li').length >= 2, { polling: 20 });
        assert.deepEqual(await listedNames(), ['twice.csv', 'other.csv']);
        assert.deepEqual(await notes(), [LeftOut]);
        assert.equal(await said(), 'other.csv added; 2 logs');
        // The note is part of the list's description.
        const node = await page.accessibility.snapshot({ root: await page.$('#inputList'), interestingOnly: false });
        assert.ok(node.description.includes(LeftOut.slice('error: '.length)), node.description);

        // The same log again is listed, with a note; the folder's note goes
        // with the next drop.
        await dropFromDisk([log]);
        await page.waitForFunction(() => document.querySelectorAll('#inputList li').length >= 3, { polling: 20 });
        assert.deepEqual(await listedNames(), ['twice.csv', 'other.csv', 'twice.csv']);
        const Twice = 'hint: twice.csv is in the list twice (1 and 3)';
        assert.deepEqual(await notes(), [Twice]);
        assert.equal(await said(), 'twice.csv added; 3 logs');

        // A folder alone adds nothing, and says so.
        await dropFromDisk([folder]);
        await page.waitForFunction(() => document.querySelectorAll('#inputListNote p').length === 2, { polling: 20 });
        assert.deepEqual(await notes(), [LeftOut, Twice]);
        assert.deepEqual(await listedNames(), ['twice.csv', 'other.csv', 'twice.csv']);
        assert.equal(await said(), 'twice.csv added; 3 logs');
      },
    });
    assert.ok(text.startsWith(Complete), text);
    assertSameDocument(documents[0].bytes, nativeDocument({ files: [log, other, log] }), 'a log listed twice');
    // Removing one of the two takes the note away.
    await page.click('#inputList li:nth-child(1)');
    await page.click('#removeBtn');
    assert.deepEqual(await notes(), []);
  });

  test('on a phone the list\'s buttons stay on one line as 44 px targets, sizes read "1 byte", a drag is explained',
       async () => {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
    try {
      const tiny = writeLog('tiny.csv', ['x'], '', '');
      await fillPage(page, server.origin, { files: [path.join(repository, 'samples/flight.csv'), tiny] });
      const sizes = await page.$$eval('#inputList .size', (elements) => elements.map((element) => element.textContent));
      assert.equal(sizes[1], '1 byte');
      const boxes = await page.$$eval('#addBtn, #upBtn, #downBtn, #removeBtn, #inputList li', (elements) => elements.map(
        (element) => { const { top, width, height } = element.getBoundingClientRect(); return { id: element.id, top, width, height }; }));
      const buttons = boxes.filter((box) => box.id.endsWith('Btn'));
      assert.equal(buttons.length, 4);
      assert.deepEqual(new Set(buttons.map((box) => box.top)).size, 1, `one line: ${JSON.stringify(buttons)}`);
      for (const box of buttons) {
        assert.ok(box.width >= 44 && box.height >= 44, `${box.id} is ${box.width} x ${box.height} px`);
      }
      // Each log is a target too: at least 24 px high, one below the other.
      for (const box of boxes.filter((each) => !each.id.endsWith('Btn'))) {
        assert.ok(box.height >= 24, `a log of ${box.height} px`);
      }

      // While files are dragged over the page, the outline says what a drop
      // does; the words go with the drag.
      const hint = () => page.$eval('#dropHint', (element) => ({
        shown: element.checkVisibility(), text: element.textContent,
        inView: element.getBoundingClientRect().top >= 0 && element.getBoundingClientRect().bottom <= innerHeight,
      }));
      const drag = (type) => page.evaluate((eventType) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File(['x'], 'some.csv'));
        document.querySelector('h1').dispatchEvent(new DragEvent(eventType, { bubbles: true, dataTransfer: transfer }));
      }, type);
      await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
      await drag('dragenter');
      assert.deepEqual(await hint(), { shown: true, text: 'Drop logs here to add them', inView: true });
      await drag('dragleave');
      assert.equal((await hint()).shown, false);
    } finally {
      await page.setViewport({ width: 800, height: 600 });
    }
  });
});

describe('the page as an app that works offline', () => {
  // A browser of its own, whose only way out is a server of its own on a
  // copy of the site: closing that server takes the network away, and the
  // copy can be changed into a new build.
  const siteCopy = path.join(work, 'offline-site');
  const offlineDownloads = path.join(work, 'offline-downloads');
  let offlineServer;
  let offlineChromium;
  let appPage;
  // A page without a service worker would wait for one for ever.
  const AppTimeoutMs = 60000;

  before(async () => {
    fs.cpSync(site, siteCopy, { recursive: true });
    fs.mkdirSync(offlineDownloads);
    offlineServer = await startServer(siteCopy);
    offlineChromium = await launchBrowser(offlineDownloads, offlineServer.port);
    appPage = await offlineChromium.browser.newPage();
    await offerDownloadOnly(appPage);
    appPage.on('pageerror', (error) => console.error('page error:', error.message));
  });

  after(async () => {
    if (offlineChromium) {
      await offlineChromium.close();
    }
    if (offlineServer) {
      await offlineServer.close();
    }
  });

  // Once the page's service worker serves it: its cache's name and every
  // cache of the origin.
  async function waitUntilServed() {
    return appPage.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
      return { scriptURL: navigator.serviceWorker.controller.scriptURL, caches: await caches.keys() };
    });
  }

  async function convertSample() {
    const sample = path.join(repository, 'samples/flight.csv');
    await fillPage(appPage, offlineServer.origin, { files: [sample] });
    const before = offlineChromium.downloads.length;
    await appPage.click('#convertBtn');
    const text = await waitForOutcome(appPage);
    assert.ok(text.startsWith(Complete), text);
    while (offlineChromium.downloads.length === before) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assertSameDocument(await offlineChromium.downloads[before].done, nativeDocument({ files: [sample] }), 'offline');
  }

  test('the manifest names the app, its start page and the program\'s own icons', { timeout: AppTimeoutMs }, async () => {
    await appPage.goto(`${offlineServer.origin}/`, { waitUntil: 'load' });
    const session = await appPage.createCDPSession();
    const { errors, data } = await session.send('Page.getAppManifest');
    assert.ok(data, 'the page names a manifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Altrova');
    assert.equal(manifest.display, 'standalone');
    assert.equal(new URL(manifest.start_url, `${offlineServer.origin}/`).href, `${offlineServer.origin}/`);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    for (const icon of manifest.icons) {
      const served = fs.readFileSync(path.join(siteCopy, icon.src));
      assertSameDocument(served, fs.readFileSync(path.join(repository, 'desktop/icons', icon.src)), icon.src);
    }
    assert.ok(manifest.icons.some((icon) => icon.type === 'image/png' && icon.sizes === '256x256'), 'a 256 px icon');
    await waitUntilServed();
    // The browser would offer to install it.
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  });

  test('after the first visit it opens and converts with no network', { timeout: AppTimeoutMs }, async () => {
    await appPage.goto(`${offlineServer.origin}/`, { waitUntil: 'load' });
    const { caches } = await waitUntilServed();
    assert.equal(caches.length, 1);
    assert.match(caches[0], /^altrova-\d+\.\d+-[0-9a-f]{16}$/);
    await offlineServer.close();
    await appPage.setOfflineMode(true);
    try {
      await appPage.reload({ waitUntil: 'load' });
      assert.equal(await appPage.$eval('h1', (heading) => heading.textContent), 'Altrova');
      await convertSample();
    } finally {
      await appPage.setOfflineMode(false);
      offlineServer = await startServer(siteCopy, offlineServer.port);
    }
  });

  test('a new build takes over once no tab of the old one is open, and deletes the old cache', { timeout: AppTimeoutMs }, async () => {
    await appPage.goto(`${offlineServer.origin}/`, { waitUntil: 'load' });
    const { caches: [oldCache] } = await waitUntilServed();
    // A new build: the service worker's cache named otherwise, as a change
    // of any file of the site names it.
    const workerFile = path.join(siteCopy, 'altrova-service-worker.js');
    const newCache = `${oldCache.slice(0, -4)}beef`;
    fs.writeFileSync(workerFile, fs.readFileSync(workerFile, 'utf8').replace(oldCache, newCache));
    const waiting = await appPage.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      if (worker && worker.state !== 'installed') {
        await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'installed' && resolve()));
      }
      return { waiting: registration.waiting !== null, caches: await caches.keys() };
    });
    // The open tab keeps the old build and its cache.
    assert.deepEqual(waiting, { waiting: true, caches: [oldCache, newCache] });
    await appPage.close();
    appPage = await offlineChromium.browser.newPage();
    await offerDownloadOnly(appPage);
    await appPage.goto(`${offlineServer.origin}/`, { waitUntil: 'load' });
    await appPage.waitForFunction(async (name) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === name;
    }, { polling: 50 }, newCache);
    await convertSample();
  });
});

describe('everyone can use the page', () => {
  test('every control has a name a screen reader reads', async () => {
    await fillPage(page, server.origin, { files: [path.join(repository, 'samples/flight.csv')] });
    const unnamed = await page.$$eval('input:not([aria-hidden="true"]), textarea, button, progress', (controls) =>
      controls.filter((control) => !(control.labels && control.labels.length) && !control.getAttribute('aria-label') &&
                                   !control.getAttribute('aria-labelledby') && control.textContent.trim() === '')
        .map((control) => control.outerHTML));
    assert.deepEqual(unnamed, []);
    const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
    const names = [];
    const walk = (node) => { names.push(`${node.role}:${node.name}`); (node.children || []).forEach(walk); };
    walk(snapshot);
    for (const expected of ['textbox:Description', 'textbox:Output File', 'textbox:ZOffset', 'radio:Barometer',
                            'radio:GPS', 'radio:Clamp to Ground (Walk/Drive)', 'checkbox:Convert Feet to Meters',
                            'button:Add', 'button:Convert', 'listbox:Input Files', 'button:Move flight.csv up',
                            'button:Move flight.csv down', 'button:Remove flight.csv']) {
      assert.ok(names.includes(expected), `${expected} in ${names.join(' | ')}`);
    }
  });

  test('the keyboard reaches every control, in order, with a visible focus', async () => {
    await fillPage(page, server.origin, { files: [path.join(repository, 'samples/flight.csv')] });
    await page.evaluate(() => document.activeElement.blur());
    const order = [];
    for (let i = 0; i < 11; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => {
        const element = document.activeElement;
        const style = getComputedStyle(element);
        return { id: element.id || element.dataset.action || element.value, outline: style.outlineStyle };
      }));
    }
    assert.deepEqual(order.map((stop) => stop.id),
                     ['descriptionText', 'inputList', 'addBtn', 'upBtn', 'downBtn', 'removeBtn', 'outputEdit', '0',
                      'feetChk', 'zOffsetEdit', 'convertBtn']);
    // Cancel and the bar show only while a run goes on.
    assert.deepEqual(await page.evaluate(() => ['cancelBtn', 'progressArea'].map(
      (id) => document.getElementById(id).getClientRects().length)), [0, 0]);
    for (const stop of order) {
      assert.notEqual(stop.outline, 'none', `focus on ${stop.id} is visible`);
    }
  });

  test('adding and removing logs is announced by a polite live region, the focus staying', async () => {
    const [one, two, three, four] = ['one', 'two', 'three', 'four'].map(
      (name) => writeLog(`${name}.csv`, [Header, ...records(2)]));
    const add = (...files) => async () => (await page.$('#addFiles')).uploadFile(...files);
    const remove = (name) => async () => {
      await page.click(`#inputList li:nth-child(${(await listedNames()).indexOf(name) + 1})`);
      await page.click('#removeBtn');
    };
    const steps = [
      { act: add(one), says: 'one.csv added; 1 log' },
      { act: add(two, three), says: '2 logs added; 3 logs' },
      { act: () => dropFiles([four]), says: 'four.csv added; 4 logs' },
      { act: () => dropFiles([one, two]), says: '2 logs added; 6 logs' },
      { act: remove('three.csv'), says: 'three.csv removed; 5 logs' },
      { act: remove('one.csv'), says: 'one.csv removed; 4 logs' },
      { act: remove('two.csv'), says: 'two.csv removed; 3 logs' },
      { act: remove('four.csv'), says: 'four.csv removed; 2 logs' },
      { act: remove('one.csv'), says: 'one.csv removed; 1 log' },
      { act: remove('two.csv'), says: 'two.csv removed; no logs' },
    ];
    await fillPage(page, server.origin, {});
    // A live region speaks the changes of its text, so it must be in the page
    // before the first of them: only the regions there at load count.
    await page.evaluate(() => {
      for (const region of document.querySelectorAll('[aria-live], [role="status"], [role="alert"], [role="log"]')) {
        region.dataset.atLoad = region.matches('[aria-live="polite"], [role="status"]:not([aria-live])') ? 'polite' : 'other';
      }
    });
    for (const step of steps) {
      const adding = step.says.includes(' added;');
      if (adding) {
        await page.focus('#descriptionText');
      }
      await step.act();
      const state = await page.evaluate(() => ({
        polite: [...document.querySelectorAll('[data-at-load="polite"]')].map((region) => region.textContent),
        other: [...document.querySelectorAll('[data-at-load="other"]')].map((region) => region.textContent),
        focus: document.activeElement.id,
        focusInRegion: document.activeElement.closest('[data-at-load]') !== null,
      }));
      assert.ok(state.polite.includes(step.says), `"${step.says}" among ${JSON.stringify(state.polite)}`);
      assert.ok(!state.other.includes(step.says), `"${step.says}" in a polite region only`);
      assert.equal(state.focusInRegion, false, step.says);
      if (adding) {
        assert.equal(state.focus, 'descriptionText', `adding leaves the focus where it was (${step.says})`);
      }
    }
    assert.equal(await page.$$eval('#inputList li', (items) => items.length), 0);
  });

  test('axe-core finds nothing to fault after each kind of run, in light and in dark', async () => {
    const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    const log = path.join(repository, 'samples/flight.csv');
    // What each run leaves on the page, and the texts whose contrast axe
    // must have measured there: a text it could not measure is no pass.
    const runs = [
      { name: 'a conversion, its track drawn', settings: () => ({ files: [log] }), ends: Complete,
        measured: ['#outcome p', '#inputList .name', '#inputList .size', '#outputHint', '#outputSavedName',
                   '#trackFigure figcaption'] },
      { name: 'a conversion without a track point', ends: Complete, measured: ['#outcome p', '#outcome .warning'],
        settings: () => ({ files: [writeLog('header-only.csv', [Header])] }) },
      { name: 'a log that could not be read', ends: 'Unable to read vanished.csv', measured: ['#outcome.warning p'],
        settings: () => ({ files: [writeLog('vanished.csv', [Header, ...records(3)])] }),
        beforeConvert: () => fs.rmSync(path.join(logFolder, 'vanished.csv')) },
      { name: 'an output name marked invalid', settings: () => ({ files: [log], outputName: '' }), ends: '',
        measured: ['#outputError'] },
      { name: 'a log listed twice, a folder dropped', settings: () => ({ files: [log] }), ends: Complete,
        beforeConvert: async () => {
          await dropFromDisk([logFolder, log]);
          await page.waitForFunction(() => document.querySelectorAll('#inputListNote p').length === 2, { polling: 20 });
        },
        measured: ['#inputListNote p', '#inputList .name'] },
    ];
    try {
      for (const scheme of ['light', 'dark']) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        for (const run of runs) {
          const what = `${run.name}, ${scheme}`;
          await fillPage(page, server.origin, run.settings());
          if (run.beforeConvert) {
            await run.beforeConvert();
          }
          await page.click('#convertBtn');
          await page.waitForFunction(() => document.getElementById('convertBtn').disabled === false, { polling: 50 });
          const ended = run.ends === '' ? '' : await waitForOutcome(page);
          assert.equal(ended.slice(0, run.ends.length), run.ends, what);
          assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark');
          await page.evaluate(axeSource);
          const found = await page.evaluate(async (measured) => {
            const results = await window.axe.run(document);
            const contrast = results.passes.find((rule) => rule.id === 'color-contrast');
            const passed = new Set((contrast ? contrast.nodes : []).map((node) => document.querySelector(node.target[0])));
            return {
              violations: results.violations.map((rule) => `${rule.id}: ${rule.nodes.map((node) => node.target).join(' ')}`),
              unmeasured: measured.filter((selector) => ![...document.querySelectorAll(selector)].every(
                (element) => passed.has(element))),
            };
          }, run.measured);
          assert.deepEqual(found, { violations: [], unmeasured: [] }, what);
        }
      }
    } finally {
      await page.emulateMediaFeatures([]);
    }
  });

  test('fits a phone\'s width and 200 % zoom without sideways scrolling', async () => {
    for (const viewport of [{ width: 360, height: 740, deviceScaleFactor: 1 },
                            { width: 640, height: 400, deviceScaleFactor: 2 }]) {
      await page.setViewport(viewport);
      await fillPage(page, server.origin, { files: [path.join(repository, 'samples/flight.csv')] });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.ok(overflow <= 0, `${viewport.width} px wide: ${overflow} px too wide`);
    }
    await page.setViewport({ width: 800, height: 900, deviceScaleFactor: 1 });
    await fillPage(page, server.origin, { files: [path.join(repository, 'samples/flight.csv')],
                                          description: 'Morning flight over the lake' });
    if (artifacts) {
      fs.mkdirSync(artifacts, { recursive: true });
      await page.screenshot({ path: path.join(artifacts, 'web-page.png'), fullPage: true });
    }
  });
});

describe('the network', () => {
  test('the page and its workers asked nothing of any origin but their own', () => {
    const elsewhere = pageRequests.filter((url) => !url.startsWith(`${server.origin}/`) && !url.startsWith('blob:'));
    assert.deepEqual(elsewhere, []);
    for (const file of ['/', '/altrova-worker.js', '/altrova-core.js', '/altrova-core.wasm']) {
      assert.ok(pageRequests.includes(`${server.origin}${file}`), `${file} among the requests seen`);
    }
  });
});
