// What the page's tests and its benchmark share: the static server for the
// page's folder on 127.0.0.1, headless Chromium (over CDP) and Firefox (over
// WebDriver BiDi) driven through puppeteer-core with downloads caught, and
// the page's controls filled as a user fills them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export { startServer } from '../../web/StaticServer.mjs';

// Chromium with a fresh profile and nothing of its own going to the network.
export async function launchBrowser(downloadFolder, proxyPort) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'altrova-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    pipe: true,
    userDataDir: profile,
    // Chromium starts no sandbox for root: only root goes without one.
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
           `--proxy-server=http://127.0.0.1:${proxyPort}`, '--proxy-bypass-list=<-loopback>'],
  });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
                     { behavior: 'allowAndName', downloadPath: downloadFolder, eventsEnabled: true });
  const downloads = [];  // { name, guid, done: Promise<Buffer> }
  const finished = new Map();
  session.on('Browser.downloadWillBegin', ({ guid, suggestedFilename }) => {
    let resolve;
    let reject;
    const done = new Promise((yes, no) => { resolve = yes; reject = no; });
    done.catch(() => {});  // a download nobody waits for may end any way
    finished.set(guid, { resolve, reject });
    downloads.push({ name: suggestedFilename, guid, done });
  });
  session.on('Browser.downloadProgress', ({ guid, state }) => {
    const waiter = finished.get(guid);
    if (!waiter) {
      return;
    }
    if (state === 'completed') {
      waiter.resolve(fs.readFileSync(path.join(downloadFolder, guid)));
    } else if (state === 'canceled') {
      waiter.reject(new Error('download canceled'));
    }
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, downloads, close };
}

// Opens the page afresh and fills it: files (paths, in order), description
// (typed, line breaks as Enter), output name, altitude (0, 1, 2), feet,
// zOffset; undefined leaves a control as the page starts.
export async function fillPage(page, origin, settings) {
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  if (settings.files && settings.files.length) {
    const input = await page.$('#addFiles');
    await input.uploadFile(...settings.files);
  }
  if (settings.description !== undefined) {
    await page.focus('#descriptionText');
    await page.keyboard.type(settings.description);
  }
  if (settings.outputName !== undefined) {
    await replaceText(page, '#outputEdit', settings.outputName);
  }
  if (settings.altitude !== undefined) {
    await page.click(`input[name="altitudeSource"][value="${settings.altitude}"]`);
  }
  if (settings.feet) {
    await page.click('#feetChk');
  }
  if (settings.zOffset !== undefined) {
    await replaceText(page, '#zOffsetEdit', settings.zOffset);
  }
}

export async function replaceText(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') {
    await page.keyboard.type(text);
  }
}

// The outcome's text once the run has ended.
export async function waitForOutcome(page, timeout = 600000) {
  await page.waitForFunction(() => document.getElementById('convertBtn').disabled === false &&
                                   document.getElementById('outcome').textContent !== '',
                             { timeout, polling: 50 });
  return page.$eval('#outcome', (element) => element.textContent);
}

// Firefox (Debian's firefox-esr) with a fresh profile, driven over WebDriver
// BiDi, saving downloads into the folder without asking. takeDownloads()
// waits for the downloads the page has started and gives each ({ name,
// bytes }) once Firefox has finished writing it, emptying the folder for the
// next run.
export async function launchFirefox(downloadFolder) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'altrova-firefox-'));
  const browser = await puppeteer.launch({
    product: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloadFolder,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
      'browser.download.alwaysOpenPanel': false,
    },
  });
  // Firefox writes a download under its name plus ".part" and renames it
  // when done; the file of the final name may stand empty meanwhile. Every
  // document the page offers has bytes, so an empty file is one not done.
  const takeDownloads = async (guardMs = 60000) => {
    const deadline = Date.now() + guardMs;
    for (;;) {
      const names = fs.readdirSync(downloadFolder);
      const done = names.length > 0 && !names.some((name) => name.endsWith('.part')) &&
                   names.every((name) => fs.statSync(path.join(downloadFolder, name)).size > 0);
      if (done) {
        return names.sort().map((name) => {
          const file = path.join(downloadFolder, name);
          const bytes = fs.readFileSync(file);
          fs.rmSync(file);
          return { name, bytes };
        });
      }
      if (Date.now() > deadline) {
        throw new Error(`no finished download after ${guardMs} ms: ${JSON.stringify(names)}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  };
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, takeDownloads, close };
}
