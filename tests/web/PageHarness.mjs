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

// Makes the page's window one without showSaveFilePicker, as in browsers that
// offer no save picker: the page then offers its document as a download.
export async function offerDownloadOnly(page) {
  await page.evaluateOnNewDocument(() => {
    delete Window.prototype.showSaveFilePicker;
    delete window.showSaveFilePicker;
  });
}

// Headless Chromium shows no save picker, and a test could not answer one:
// the picker alone is replaced, by one that picks a file of the origin's
// private file system named "picked-" and the suggested name (or, while
// window.pickerAnswer is 'cancel', is cancelled as by the user). All that
// follows the pick is the page's own: the worker writing its scratch file as
// the document is made, the copy into the picked file through that file's
// writable stream, the removal of the scratch file; readPicked() reads the
// picked file back for the test to compare byte for byte.
export async function pickIntoPrivateFiles(page) {
  await page.evaluateOnNewDocument(() => {
    window.pickerCalls = [];
    window.pickerAnswer = 'pick';
    window.showSaveFilePicker = async (options) => {
      window.pickerCalls.push(options);
      if (window.pickerAnswer === 'cancel') {
        throw new DOMException('The user aborted a request.', 'AbortError');
      }
      const root = await navigator.storage.getDirectory();
      return root.getFileHandle(`picked-${options.suggestedName}`, { create: true });
    };
  });
}

// The names in the origin's private file system, sorted.
export function privateFileNames(page) {
  return page.evaluate(async () => {
    const names = [];
    for await (const name of (await navigator.storage.getDirectory()).keys()) {
      names.push(name);
    }
    return names.sort();
  });
}

// Empties the origin's private file system.
export function clearPrivateFiles(page) {
  return page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    for (const name of await Array.fromAsync(root.keys())) {
      await root.removeEntry(name, { recursive: true });
    }
  });
}

// Writes a file of the origin's private file system (bytes: a Buffer).
export function writePrivateFile(page, name, bytes) {
  return page.evaluate(async (fileName, base64) => {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle(fileName, { create: true });
    const writable = await handle.createWritable();
    await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    await writable.close();
  }, name, bytes.toString('base64'));
}

// A file of the origin's private file system as a Buffer, or null when there
// is none of that name.
export async function readPrivateFile(page, name) {
  const base64 = await page.evaluate(async (fileName) => {
    try {
      const handle = await (await navigator.storage.getDirectory()).getFileHandle(fileName);
      const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      }
      return btoa(text);
    } catch (error) {
      if (error.name === 'NotFoundError') {
        return null;
      }
      throw error;
    }
  }, name);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// The size and SHA-256 (hex) of a large file of the origin's private file
// system, read in the page.
export function digestPrivateFile(page, name) {
  return page.evaluate(async (fileName) => {
    const file = await (await (await navigator.storage.getDirectory()).getFileHandle(fileName)).getFile();
    const digest = await crypto.subtle.digest('SHA-256', await file.arrayBuffer());
    return { size: file.size, sha256: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('') };
  }, name);
}

// The renderer processes of the Chromium (the page's, with its worker, among
// them).
export function rendererProcesses(browser) {
  const browserId = browser.process().pid;
  const parents = new Map();
  const renderers = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if (fs.readFileSync(`/proc/${entry}/cmdline`, 'latin1').includes('--type=renderer')) {
        renderers.push(Number(entry));
      }
    } catch {
      // The process ended meanwhile.
    }
  }
  const descends = (id) => {
    for (let at = id; at > 1; at = parents.get(at)) {
      if (at === browserId) {
        return true;
      }
    }
    return false;
  };
  return renderers.filter(descends);
}

// A process's resident memory now and at its peak, in bytes.
export function memoryOf(id) {
  const status = fs.readFileSync(`/proc/${id}/status`, 'latin1');
  const kilobytes = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(status)[1]) * 1024;
  return { resident: kilobytes('VmRSS'), peak: kilobytes('VmHWM') };
}
