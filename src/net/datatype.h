// Data-type descriptors: constant tables that describe a body structure, and the standard functions that walk
// them to write the structure as a packed little-endian body, measure that body in advance, rebuild the
// structure from a body in fresh memory and release what a rebuilt structure owns. Also the physical units
// of measured values with conversion inside one dimension.
//
// Memory layout is the host's (pointers and the structures holding them are 8 bytes wide here); the body
// format is fixed: 32-bit counts, markers and pointer values, no padding, every structure led by its version.
#pragma once
#include "corvan/types.h"

typedef enum : S32 {
  G_DF_UNDEFINED = 0,
  G_DF_UNSIGNED64 = 1,
  G_DF_SIGNED64 = 2,
  G_DF_DOUBLE = 3,
  G_DF_UNSIGNED32 = 4,
  G_DF_SIGNED32 = 5,
  G_DF_ENUM = 6,
  G_DF_FLOAT = 7,
  G_DF_VOID_POINTER = 8,
  G_DF_BOOLEAN = 9,
  G_DF_UNSIGNED16 = 10,
  G_DF_SIGNED16 = 11,
  G_DF_UNSIGNED8 = 12,
  G_DF_SIGNED8 = 13,
  G_DF_STRING = 14,
  G_DF_WSTRING = 15,
  G_DF_BUFFER = 16,
  G_DF_OPAQUE = 17,
  G_DF_EXCLUDED = 18,
  G_DF_FIXED_ARRAY = 19,
  G_DF_DYNAMIC_ARRAY = 20,
  G_DF_NULL_TERM_PTR_ARRAY = 21,
  G_DF_POINTER_TO_TYPE = 22,
  G_DF_STRUCT = 23,
  G_DF_CUSTOM = 24,
} G_DATA_FORMAT;
constexpr S32 G_DATA_FORMAT_COUNT = 25;

typedef enum : S32 {
  G_DD_SCALAR,
  G_DD_DISTANCE_DEPTH_ALTITUDE,
  G_DD_SPEED,
  G_DD_TIME,
  G_DD_PRESSURE,
  G_DD_VOLUME,
  G_DD_POTENTIAL,
  G_DD_CURRENT,
  G_DD_TEMPERATURE,
  G_DD_HEADING,
  G_DD_RATEOFTURN,
  G_DD_LATITUDE,
  G_DD_LONGITUDE,
} G_DATA_DIMENSION;
constexpr S32 G_DATA_DIMENSION_COUNT = 13;

typedef enum : S32 {
  G_DU_NONE,
  G_DU_METERS,
  G_DU_STAT_MILES,
  G_DU_NAUT_MILES,
  G_DU_KM,
  G_DU_INCH,
  G_DU_FEET,
  G_DU_FATHOMS,
  G_DU_MPS,
  G_DU_KNOTS,
  G_DU_MPH,
  G_DU_KPH,
  G_DU_SECONDS,
  G_DU_MINUTES,
  G_DU_HOURS,
  G_DU_DAYS,
  G_DU_HECTOPASCALS,
  G_DU_MILLIBAR,
  G_DU_INCHESHG,
  G_DU_MMHG,
  G_DU_M3,
  G_DU_LITERS,
  G_DU_USGALLONS,
  G_DU_UKGALLONS,
  G_DU_VOLTS,
  G_DU_AMPERES,
  G_DU_MILLIAMPERES,
  G_DU_CELSIUS,
  G_DU_FAHRENHEIT,
  G_DU_DEG_TRUE,
  G_DU_DEG_PER_MINUTE,
  G_DU_DEG_LATITUDE,
  G_DU_DEG_LONGITUDE,
} G_DATA_UNIT;
constexpr S32 G_DATA_UNIT_COUNT = 33;

// The alignment a datum's own block must have, or the one it gets as a member of a structure.
typedef enum : S32 { ALIGN_MEMORY = 0, ALIGN_STRUCT = 1 } ALIGN_TYPE;

// Results of the slots below zero.
enum : S32 {
  DATATYPE_LENGTH_MISMATCH = -1,  // a serialiser wrote other than its length slot measured
  DATATYPE_UNKNOWN_VERSION = -2,  // no descriptor of the version chain has the body's version
  DATATYPE_NO_MEMORY = -3,
  DATATYPE_UNSUPPORTED = -4,      // undefined format, custom through a standard function, members that do not fit
  DATATYPE_NO_XML_WRITE = -6,
  DATATYPE_NO_XML_READ = -7,
  DATATYPE_MISALIGNED = -8,
  DATATYPE_TOO_SHORT = -10,       // the output has less room than the body needs, or the input ends early
};

// A dynamic array in memory: the element count and the elements (null when the count is 0 or less).
typedef struct {
  S32 nCount;
  void *pvElements;
} G_DYNAMIC_ARRAY;

// A buffer in memory: the byte count and the bytes.
typedef struct {
  U32 u32Count;
  U8 *pu8Data;
} G_BUFFER;

// Never defined: the XML hooks are not provided.
typedef struct GXML_WRITER GXML_WRITER;
typedef struct GXML_READER GXML_READER;

struct G_DATA_TYPE;
// Writes the datum at *ppu8Out (allocating exactly its length when *ppu8Out is null; the caller owns that
// buffer); *pnFree and *pnWritten follow what is written. The bytes written, or a code below zero.
typedef S32 (*DATA_SERIALIZE_FP)(const void *pvData, U8 **ppu8Out, S32 *pnFree, S32 *pnWritten,
                                 const struct G_DATA_TYPE *pType);
// Rebuilds the datum at *ppvData (allocating it when *ppvData is null) from pu8In; *pnRemaining and *pnRead
// follow what is read. The bytes consumed, or a code below zero (what was allocated stays for the release).
typedef S32 (*DATA_DESERIALIZE_FP)(void **ppvData, const U8 *pu8In, S32 *pnRemaining, S32 *pnRead,
                                   const struct G_DATA_TYPE *pType);
typedef S32 (*DATA_LENGTH_FP)(const void *pvData, const struct G_DATA_TYPE *pType);
typedef S32 (*DATA_DEALLOCATE_FP)(void *pvData, BOOLEAN bTypeAllocated, const struct G_DATA_TYPE *pType);
typedef S32 (*DATA_ALIGNMENT_FP)(ALIGN_TYPE eAlign, const struct G_DATA_TYPE *pType);
typedef S32 (*DATA_XML_WRITE_FP)(const void *pvData, GXML_WRITER *pWriter, const char *pcElement,
                                 const struct G_DATA_TYPE *pType);
typedef S32 (*DATA_XML_READ_FP)(void *pvData, GXML_READER *pReader, const struct G_DATA_TYPE *pType);
// Held by an older version's descriptor: fills the current layout from a datum of that version.
typedef S32 (*DATA_VERSION_CONVERT_FP)(void *pvCurrent, const void *pvOld, const struct G_DATA_TYPE *pCurrentType,
                                       const struct G_DATA_TYPE *pOldType);

S32 DATATYPE_nStandardSerializer(const void *pvData, U8 **ppu8Out, S32 *pnFree, S32 *pnWritten,
                                 const struct G_DATA_TYPE *pType);
S32 DATATYPE_nStandardDeserializer(void **ppvData, const U8 *pu8In, S32 *pnRemaining, S32 *pnRead,
                                   const struct G_DATA_TYPE *pType);
S32 DATATYPE_nStandardSerializedLength(const void *pvData, const struct G_DATA_TYPE *pType);
S32 DATATYPE_nStandardDeallocator(void *pvData, BOOLEAN bTypeAllocated, const struct G_DATA_TYPE *pType);
S32 DATATYPE_nStandardAlignment(ALIGN_TYPE eAlign, const struct G_DATA_TYPE *pType);
S32 DATATYPE_nStandardXmlWriter(const void *pvData, GXML_WRITER *pWriter, const char *pcElement,
                                const struct G_DATA_TYPE *pType);
S32 DATATYPE_nStandardXmlReader(void *pvData, GXML_READER *pReader, const struct G_DATA_TYPE *pType);

// A descriptor; the owners define theirs constant with designated initialisers, the standard functions fill
// the slots unless a custom descriptor names its own.
typedef struct G_DATA_TYPE {
  const char *pTypeId;
  G_DATA_FORMAT eDataFormat = G_DF_UNDEFINED;
  G_DATA_UNIT eDataUnit = G_DU_NONE;
  S32 nVersion = 0;
  const struct G_DATA_TYPE *pPreviousVersionType = nullptr;
  DATA_VERSION_CONVERT_FP pfVersionConvert = nullptr;
  S32 nSizeofType = 0;   // bytes in memory, a fixed array whole
  S32 nAlignment = 0;    // opaque and excluded data only
  DATA_SERIALIZE_FP pfSerialize = DATATYPE_nStandardSerializer;
  DATA_DESERIALIZE_FP pfDeserialize = DATATYPE_nStandardDeserializer;
  DATA_LENGTH_FP pfLength = DATATYPE_nStandardSerializedLength;
  DATA_DEALLOCATE_FP pfDeallocate = DATATYPE_nStandardDeallocator;
  DATA_ALIGNMENT_FP pfAlignment = DATATYPE_nStandardAlignment;
  DATA_XML_WRITE_FP pfXmlWrite = DATATYPE_nStandardXmlWriter;
  DATA_XML_READ_FP pfXmlRead = DATATYPE_nStandardXmlReader;
  const char *const *pcXmlNames = nullptr;
  const struct G_DATA_TYPE *const *DataTypes = nullptr;  // null-terminated; one entry for arrays and pointers
} G_DATA_TYPE;

// The presence marker ahead of a pointee in a body.
constexpr U32 DATATYPE_POINTER_MARKER = 0x87654321u;

// Base descriptors.
extern const G_DATA_TYPE DT_DEFAULT;
extern const G_DATA_TYPE DT_UNSIGNED64;
extern const G_DATA_TYPE DT_SIGNED64;
extern const G_DATA_TYPE DT_DOUBLE;
extern const G_DATA_TYPE DT_UNSIGNED32;
extern const G_DATA_TYPE DT_SIGNED32;
extern const G_DATA_TYPE DT_FLOAT;
extern const G_DATA_TYPE DT_UNSIGNED16;
extern const G_DATA_TYPE DT_SIGNED16;
extern const G_DATA_TYPE DT_UNSIGNED8;
extern const G_DATA_TYPE DT_SIGNED8;
extern const G_DATA_TYPE DT_BOOLEAN;
extern const G_DATA_TYPE DT_POINTER;
extern const G_DATA_TYPE DT_STRING;
extern const G_DATA_TYPE DT_WSTRING;
extern const G_DATA_TYPE DT_BUFFER;

// Pointers to each base kind; strings travel inside structures only through DT_PTR_TO_STRING.
extern const G_DATA_TYPE DT_PTR_TO_UNSIGNED64;
extern const G_DATA_TYPE DT_PTR_TO_UNSIGNED32;
extern const G_DATA_TYPE DT_PTR_TO_UNSIGNED16;
extern const G_DATA_TYPE DT_PTR_TO_UNSIGNED8;
extern const G_DATA_TYPE DT_PTR_TO_SIGNED64;
extern const G_DATA_TYPE DT_PTR_TO_SIGNED32;
extern const G_DATA_TYPE DT_PTR_TO_SIGNED16;
extern const G_DATA_TYPE DT_PTR_TO_SIGNED8;
extern const G_DATA_TYPE DT_PTR_TO_DOUBLE;
extern const G_DATA_TYPE DT_PTR_TO_FLOAT;
extern const G_DATA_TYPE DT_PTR_TO_POINTER;
extern const G_DATA_TYPE DT_PTR_TO_BOOLEAN;
extern const G_DATA_TYPE DT_PTR_TO_STRING;
extern const G_DATA_TYPE DT_PTR_TO_WSTRING;
extern const G_DATA_TYPE DT_PTR_TO_BUFFER;

// Measured values, each with its unit.
extern const G_DATA_TYPE DT_DISTANCE;
extern const G_DATA_TYPE DT_DEPTH;
extern const G_DATA_TYPE DT_ALTITUDE;
extern const G_DATA_TYPE DT_SPEED;
extern const G_DATA_TYPE DT_TIME;
extern const G_DATA_TYPE DT_DATETIME;
extern const G_DATA_TYPE DT_PRESSURE;
extern const G_DATA_TYPE DT_VOLUME;
extern const G_DATA_TYPE DT_POTENTIAL;
extern const G_DATA_TYPE DT_CURRENT;
extern const G_DATA_TYPE DT_TEMPERATURE;
extern const G_DATA_TYPE DT_HEADING;
extern const G_DATA_TYPE DT_MAGVAR;
extern const G_DATA_TYPE DT_RATEOFTURN;
extern const G_DATA_TYPE DT_LATITUDE;
extern const G_DATA_TYPE DT_LONGITUDE;

extern const char *const gDATATYPE_DataFormatString[G_DATA_FORMAT_COUNT];
extern const char *const gDATATYPE_DataDimensionString[G_DATA_DIMENSION_COUNT];
extern const char *const gDATATYPE_DataUnitString[G_DATA_UNIT_COUNT];
extern const G_DATA_UNIT gDATATYPE_BaseDataUnit[G_DATA_DIMENSION_COUNT];

// Conversions inside one dimension; between dimensions (or for a unit out of range) they log and give 0.0.
double DATATYPE_dConvertUnitToUnit(double dValue, G_DATA_UNIT eFrom, G_DATA_UNIT eTo);
double DATATYPE_dConvertDataToUnit(double dValue, const G_DATA_TYPE *pType, G_DATA_UNIT eTo);
double DATATYPE_dConvertUnitToData(double dValue, G_DATA_UNIT eFrom, const G_DATA_TYPE *pType);
// TRUE when data of the two descriptors have the same body form.
BOOLEAN DATATYPE_bCompatibleTypes(const G_DATA_TYPE *pA, const G_DATA_TYPE *pB);
