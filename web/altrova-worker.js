// One conversion, in a worker of its own that the page ends afterwards (or
// on Cancel), so that every byte of the run goes with it. The inputs are the
// page's File objects, read in place through WORKERFS; the document comes
// back from the core as a list of blocks and goes to the page as a Blob;
// or, when the page names a scratch file (scratchName), the core writes each
// block straight into that file of the origin's private file system, which
// only a worker can write synchronously, as the core needs, and the page then
// copies it into the file the user chose. Where that file cannot be made the
// run keeps its blocks as it does otherwise.
//
// The 'done' message: { type, kind, name, outputName, document, elapsedMs,
// made, track, complete, streamed }. kind is how the run ended, as the core
// names it ('complete', 'outputIsAnInput', 'outputNotOpened',
// 'inputNotOpened', 'readFailed', 'writeFailed'), and name the file it names
// as the user knows it: an input's own name, or the output name as
// completed; empty when it names none. complete is true when the run wrote
// its document; document is null when it did not, or when the document went
// into the scratch file (streamed). made is what the run made of each input
// it opened, in order:
// { inputs: [{ name, records, points }, ...], records, points } (records:
// the lines after each header; points: the track points written). track is
// a Float64Array of longitude, latitude and altitude for at most a few
// thousand points of the track as written, the first and last among them,
// empty when no point was written; its buffer is transferred.
'use strict';

importScripts('altrova-core.js');

// Progress messages at most this often.
const ProgressIntervalMs = 100;

// The paths the run sees for the inputs and the document.
const InputFolder = '/inputs';
const OutputPath = '/document.kml';

// The scratch file opened for writing by the core: its sync access handle
// as Module.documentSink, or null where the browser offers none.
async function openScratch(name) {
  try {
    const root = await navigator.storage.getDirectory();
    const handle = await root.getFileHandle(name, { create: true });
    return { access: await handle.createSyncAccessHandle(), at: 0 };
  } catch (error) {
    return null;
  }
}

onmessage = async ({ data }) => {
  const { files, outputName, description, altitudeSource, forceFeet, zOffset, scratchName } = data;
  const sink = scratchName ? await openScratch(scratchName) : null;
  const total = files.reduce((sum, file) => sum + file.size, 0);
  let done = 0;
  let lastPost = 0;
  const core = await AltrovaCore({
    onBytesRead(count) {
      done += count;
      const now = performance.now();
      if (now - lastPost >= ProgressIntervalMs) {
        lastPost = now;
        postMessage({ type: 'progress', done, total });
      }
    },
  });
  core.documentSink = sink;
  const { FS } = core;
  FS.mkdir(InputFolder);
  FS.mount(FS.filesystems.WORKERFS, { blobs: files.map((file, index) => ({ name: String(index), data: file })) },
           InputFolder);

  const completedName = outputName === '' ? '' : core.ccall('CompleteOutputName', 'string', ['string'], [outputName]);
  const outputPath = completedName === '' ? '' : OutputPath;
  const inputPaths = files.map((file, index) => `${InputFolder}/${index}`);
  const started = performance.now();
  const kind = core.ccall('ConvertLogs', 'string',
                          ['string', 'string', 'string', 'number', 'number', 'string'],
                          [inputPaths.map((input) => `${input}\n`).join(''), outputPath, description, altitudeSource,
                           forceFeet ? 1 : 0, zOffset]);
  const complete = kind === 'complete';
  // The outcome names a path the run saw: the user knows the file by another.
  const { outcomePath } = core;
  const input = inputPaths.indexOf(outcomePath);
  const name = input >= 0 ? files[input].name : outcomePath === outputPath ? completedName : outcomePath;

  let documentBlob = null;
  if (sink) {
    // Closing lets go of the file's lock, so that the page can read it.
    sink.access.flush();
    sink.access.close();
    core.documentSink = null;
  }
  if (complete && !sink) {
    documentBlob = new Blob(core.documentBlocks, { type: 'application/xml' });
    core.documentBlocks = null;
  }
  const made = {
    inputs: core.made.inputs.map(({ records, points }, index) => ({ name: files[index].name, records, points })),
    records: core.made.records,
    points: core.made.points,
  };
  const { track } = core;
  core.made = core.track = core.outcomePath = null;
  postMessage({ type: 'progress', done, total });
  const elapsedMs = performance.now() - started;
  postMessage({ type: 'done', kind, name, outputName: completedName, document: documentBlob, elapsedMs, made, track,
                complete, streamed: sink !== null },
              [track.buffer]);
};
