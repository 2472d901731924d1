// The web page in Firefox (Debian's firefox-esr, headless, driven over
// WebDriver BiDi), served from 127.0.0.1: for every case of the
// byte-identity table the document it offers for download is byte for byte
// what altrova-convert writes with the same settings, as in Chromium.
//
// Environment: ALTROVA_WEB_SITE (the page's folder), ALTROVA_CONVERT (the
// native altrova-convert), FIREFOX (default /usr/bin/firefox-esr).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ByteIdentityCases, LogWriter, NativeDocument } from './PageCases.mjs';
import { fillPage, launchFirefox, startServer, waitForOutcome } from './PageHarness.mjs';

const site = process.env.ALTROVA_WEB_SITE;
const convert = process.env.ALTROVA_CONVERT;
const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'altrova-web-firefox-'));
const downloadFolder = path.join(work, 'downloads');
const logFolder = path.join(work, 'logs');
fs.mkdirSync(downloadFolder);
fs.mkdirSync(logFolder);
const writeLog = LogWriter(logFolder);

let server;
let firefox;
let page;

before(async () => {
  assert.ok(site && convert, 'ALTROVA_WEB_SITE and ALTROVA_CONVERT must be set');
  server = await startServer(site);
  firefox = await launchFirefox(downloadFolder);
  page = await firefox.browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
});

after(async () => {
  if (firefox) {
    await firefox.close();
  }
  if (server) {
    await server.close();
  }
  fs.rmSync(work, { recursive: true, force: true });
});

describe('the page in Firefox converts as altrova-convert does', () => {
  for (const testCase of ByteIdentityCases({ writeLog, repository })) {
    test(testCase.name, async () => {
      const base = typeof testCase.settings === 'function' ? testCase.settings() : testCase.settings;
      for (const variation of [{}, ...(testCase.also || [])]) {
        const settings = { ...base, ...variation };
        const what = `${testCase.name} ${JSON.stringify(variation)}`;
        await fillPage(page, server.origin, settings);
        await page.click('#convertBtn');
        const text = await waitForOutcome(page);
        assert.ok(text.startsWith('Conversion Complete'), `${text} ${what}`);
        const documents = await firefox.takeDownloads();
        assert.deepEqual(documents.map((document) => document.name), ['track.kml'], what);
        const expected = NativeDocument(convert, work, writeLog, settings);
        assert.ok(Buffer.compare(documents[0].bytes, expected) === 0,
                  `${what}: the page's document (${documents[0].bytes.length} bytes) differs from ` +
                  `altrova-convert's (${expected.length} bytes)`);
      }
    });
  }
});
